/*
 * Checks text handling from raw bytes to pixels, then a render device that only keeps count. UTF-8
 * is decoded to code points, and a font measures and lays out strings, bakes a glyph atlas and
 * rasterises text into an alpha mask. The font tests share one fixture and are skipped when no
 * font is found, while decoding, refused files and the device are tested without it.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/NullRenderDevice.h"

namespace eng {
namespace {

// A skip in SetUp also keeps the test body from running, so the tests use font_ without checking
// it for null. The pointer is borrowed from the shared library and is not freed here.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = FontLibrary::shared().get(false);
        if (!font_) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    const Font* font_ = nullptr;
};

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string want;
    };
    // How many replacements come out depends on where decoding resumes. In E2 28 A1 the second
    // byte is no continuation byte, so E2 is replaced alone, 28 decodes as "(" and the stray A1 is
    // replaced too. The surrogate ED A0 80 is well formed in shape and gives one replacement for
    // all three bytes.
    Case cases[] = {
        {"Az", U"Az"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},  // cut short
        {"\xFF"
         "a",
         U"\uFFFD"
         "a"},  // never valid
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD"},  // surrogate
    };
    for (const Case& c : cases) {
        std::u32string got;
        // The loop has no step of its own: nextCodepoint moves i on, and must do so by at least
        // one byte even on malformed input, or this would not end.
        for (size_t i = 0; i < c.text.size();) got += nextCodepoint(c.text, i);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST_F(FontTest, MeasureGrowsWithTextSizeAndLines) {
    glm::vec2 one = font_->measure("Score", 20);
    glm::vec2 longer = font_->measure("Score: 100", 20);
    glm::vec2 bigger = font_->measure("Score", 40);
    glm::vec2 twoLines = font_->measure("Score\nScore", 20);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(longer.x, one.x);
    EXPECT_NEAR(bigger.x, one.x * 2, 0.5f);
    EXPECT_NEAR(twoLines.x, one.x, 1e-3f);
    EXPECT_NEAR(twoLines.y - one.y, font_->lineHeight(20), 1e-3f);
    EXPECT_EQ(font_->measure("", 20).x, 0);
}

TEST_F(FontTest, LayoutAlignsLinesByTheAnchorColumn) {
    TextLayout layout;
    float shortWidth = font_->measure("ab", 20).x;
    float longWidth = font_->measure("abcdef", 20).x;
    struct Case {
        TextAnchor anchor;
        float secondLineStart;
    };
    Case cases[] = {{TextAnchor::UpperLeft, 0},
                    {TextAnchor::MiddleCenter, (longWidth - shortWidth) / 2},
                    {TextAnchor::LowerRight, longWidth - shortWidth}};
    for (const Case& c : cases) {
        // The same layout object is filled again for each anchor, so a call has to replace the
        // earlier glyphs; appending would give 16 in the second case.
        font_->layout("abcdef\nab", 20, c.anchor, layout);
        ASSERT_EQ(layout.glyphs.size(), 8u);
        EXPECT_NEAR(layout.size.x, longWidth, 1e-3f);
        // Glyphs 0 to 5 are "abcdef" and the line break yields none, so glyph 6 is the "a" that
        // starts the second line.
        EXPECT_NEAR(layout.glyphs[6].pen.x, c.secondLineStart, 1e-3f);
        EXPECT_GT(layout.glyphs[6].pen.y, layout.glyphs[0].pen.y);
    }
}

TEST_F(FontTest, AtlasHoldsLatinOneAndFallsBackForTheRest) {
    auto atlas = font_->atlas(24);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pixelSize, 24);
    EXPECT_GE(atlas->find(U'A'), 0);
    EXPECT_GE(atlas->find(U'\u00E9'), 0);
    // A fallback index would pass the check above as well, so this shows that the accented letter
    // has a glyph of its own.
    EXPECT_NE(atlas->find(U'\u00E9'), atlas->find(U'?'));
    EXPECT_EQ(atlas->find(U'\u4E2D'), atlas->find(U'?'));
    // Some glyph coverage was baked.
    int inked = 0;
    ASSERT_EQ(atlas->coverage.size(), static_cast<size_t>(atlas->width) * atlas->height);
    for (uint8_t c : atlas->coverage) inked += c > 128;
    EXPECT_GT(inked, 500);
    EXPECT_EQ(font_->atlas(24), atlas);  // cached
}

TEST_F(FontTest, RasterisedTextHasInkInsideItsPadding) {
    TextMask mask = font_->rasterise("Hi", 32, TextAnchor::UpperLeft, 4);
    // Padding of 4 on both sides takes 8 pixels, so only a wider mask has room for text.
    ASSERT_GT(mask.width, 8);
    int inked = 0, border = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            uint8_t a = mask.alpha[static_cast<size_t>(y) * mask.width + x];
            inked += a > 128;
            // The band checked is 3 pixels wide, one less than the padding, which leaves a pixel
            // for soft glyph edges.
            if (x < 3 || y < 3 || x >= mask.width - 3 || y >= mask.height - 3) border += a;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(border, 0);
}

TEST(FontLoading, BadFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(Font::load("/nonexistent/font.ttf", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Font::fromBytes({1, 2, 3}, &error));
    EXPECT_FALSE(Font::fromBytes(std::vector<uint8_t>(64, 0), &error));
}

TEST(NullRenderDevice, HandsOutIdsAndCountsWhatItWasAskedToDraw) {
    NullRenderDevice device;
    Image img(16, 8);
    TextureId tex = device.createTexture(img);
    EXPECT_NE(tex, 0u);
    EXPECT_EQ(device.textureSize(tex), glm::ivec2(16, 8));
    // An empty image gets id 0, which is no texture.
    EXPECT_EQ(device.createTexture(Image()), 0u);
    RenderTargetId target = device.createRenderTarget(512, 512);
    TextureId colour = device.renderTargetTexture(target);
    EXPECT_EQ(device.textureSize(colour), glm::ivec2(512, 512));
    EXPECT_FALSE(device.updateTexture(colour, img));  // owned by the target
    MeshId mesh = device.createMesh(MeshData{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {}, {0, 1, 2}});

    device.beginFrame(1280, 800);
    device.beginCamera(CameraDesc{});
    device.drawMesh(mesh, glm::mat4(1), Material{});
    // This id was never handed out, so the draw must leave the mesh and triangle counts at one.
    device.drawMesh(9999, glm::mat4(1), Material{});
    Particle particles[3];
    device.drawParticles(particles, 0, true);
    device.endCamera();
    device.drawScreenQuad({0, 0, 10, 10}, tex, glm::vec4(1));
    device.drawText("ab c", {0, 0}, 20, glm::vec4(1));
    device.endFrame();

    const RenderStats& s = device.stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.meshes, 1);
    EXPECT_EQ(s.triangles, 1);
    EXPECT_EQ(s.particles, 3);
    // One screen quad plus one for each of "a", "b" and "c"; the space adds none.
    EXPECT_EQ(s.overlayQuads, 4);
    EXPECT_EQ(s.texts, 1);
    EXPECT_EQ(device.frameSize(), glm::ivec2(1280, 800));
    Image shot;
    EXPECT_FALSE(device.readPixels(shot));

    device.destroyRenderTarget(target);
    // Destroying the target takes its colour texture with it, so destroying tex afterwards leaves
    // no live textures.
    EXPECT_EQ(device.textureSize(colour), glm::ivec2(0));
    device.destroyTexture(tex);
    EXPECT_EQ(device.liveTextures(), 0u);
    if (FontLibrary::shared().get(false)) {
        EXPECT_GT(device.measureText("Score", 20).x, 0);
    }
}

}  // namespace
}  // namespace eng
