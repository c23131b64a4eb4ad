/*
 * Encodes generated pictures as PNG or JPEG, decodes them again and compares the pixels, both in
 * memory and through files. The later tests hand the decoder broken input, where it must return
 * false and give a reason, or at least come back with a consistent picture. Most source pictures
 * come from one generator whose channels depend on position, so a shifted, flipped or swapped
 * result differs from the source.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/render/ImageIO.h"

namespace eng {
namespace {

// Each channel varies with position, alpha included, so a lost alpha or a flipped row shows up.
// The casts wrap modulo 256: y = 20 gives green 260 - 256 = 4.
Image pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y,
                    {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13), static_cast<uint8_t>(x ^ y),
                     static_cast<uint8_t>(255 - x)});
    return img;
}

// The sides are odd and unequal, so exchanging width and height or padding the rows would fail the
// comparison.
TEST(ImageIO, PngRoundTripKeepsEveryPixelAndTheTopRow) {
    Image src = pattern(37, 21);
    std::vector<uint8_t> png = ImageIO::encodePng(src);
    ASSERT_FALSE(png.empty());
    Image back;
    std::string error;
    ASSERT_TRUE(ImageIO::decode(png, back, &error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 21);
    EXPECT_EQ(back.pixels, src.pixels);
}

TEST(ImageIO, SaveAndLoadFile) {
    // The process id keeps test processes running at the same time from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("ds_render_io_" + std::to_string(::getpid()) + ".png");
    Image src = pattern(8, 5);
    std::string error;
    ASSERT_TRUE(ImageIO::savePng(path.string(), src, &error)) << error;
    Image back;
    ASSERT_TRUE(ImageIO::load(path.string(), back, &error)) << error;
    EXPECT_EQ(back.pixels, src.pixels);
    std::filesystem::remove(path);
}

TEST(ImageIO, DecodesJpeg) {
    Image src(16, 16, {200, 40, 40, 255});
    std::vector<uint8_t> jpg;
    // The writer hands over its output in pieces, so the callback appends to the vector passed as
    // context instead of assigning.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &jpg, 16, 16, 4, src.pixels.data(), 90);
    Image back;
    ASSERT_TRUE(ImageIO::decode(jpg, back));
    ASSERT_EQ(back.width, 16);
    glm::u8vec4 c = back.at(8, 8);
    // JPEG is lossy, so the flat colour may drift by up to 12 per channel. It stores no alpha, so
    // the decoder has to fill in exactly 255.
    EXPECT_NEAR(c.r, 200, 12);
    EXPECT_NEAR(c.g, 40, 12);
    EXPECT_EQ(c.a, 255);
}

TEST(ImageIO, GarbageIsRefusedWithAReason) {
    std::vector<uint8_t> png = ImageIO::encodePng(pattern(32, 32));
    std::vector<uint8_t> hugePng = png;
    // IHDR width and height (bytes 16..23) claim 1,000,000 x 1,000,000.
    for (int k : {16, 20}) {
        // Big-endian 0x000F4240 is 1,000,000. At four bytes per pixel the picture would need 4 *
        // 10^12 bytes, so decoding has to fail instead of delivering it.
        hugePng[k] = 0x00;
        hugePng[k + 1] = 0x0F;
        hugePng[k + 2] = 0x42;
        hugePng[k + 3] = 0x40;
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"jpeg start marker only", {0xFF, 0xD8, 0xFF, 0xE0}},
        {"huge png header", hugePng},
        {"zeros", std::vector<uint8_t>(4096, 0)},
    };
    for (const Case& c : cases) {
        Image out;
        // Declared inside the loop, so a reason left by an earlier case cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ImageIO::decode(c.bytes, out, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Decoding may succeed or fail here; only a result reported as good is checked. The fixed seed
// repeats the same damage on every run.
TEST(ImageIO, ScrambledBodiesNeverCrash) {
    std::vector<uint8_t> png = ImageIO::encodePng(pattern(64, 64));
    uint32_t seed = 12345;
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> bytes = png;
        for (int k = 0; k < 20; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes. Leaving them intact
            // keeps the stated size at 64 x 64, which the checks below rely on.
            size_t at = 33 + seed % (bytes.size() - 33);  // past the header
            bytes[at] = static_cast<uint8_t>(seed >> 24);
        }
        Image out;
        if (ImageIO::decode(bytes, out)) {
            EXPECT_EQ(out.width, 64);
            EXPECT_EQ(out.pixels.size(), 64u * 64u * 4u);
        }
    }
}

TEST(ImageIO, MissingFileAndEmptyImage) {
    Image out;
    std::string error;
    EXPECT_FALSE(ImageIO::load("/nonexistent/dir/picture.png", out, &error));
    EXPECT_NE(error.find("/nonexistent/dir/picture.png"), std::string::npos);
    EXPECT_TRUE(ImageIO::encodePng(Image()).empty());
    EXPECT_FALSE(ImageIO::savePng("/nonexistent/dir/out.png", pattern(2, 2), &error));
}

}  // namespace
}  // namespace eng
