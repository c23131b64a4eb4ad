// Pixel operations on pictures in memory: the halving that makes each smaller level of a
// mipmapped texture.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Image.h"

namespace eng {
namespace {

// Builds an opaque picture from red values, top row first. Each row needs at least w entries, as
// the lookup is unchecked.
Image rows(int w, const std::vector<std::vector<uint8_t>>& reds) {
    Image img(w, static_cast<int>(reds.size()), {0, 0, 0, 255});
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < w; ++x) img.set(x, y, {reds[y][x], 0, 0, 255});
    return img;
}

TEST(Image, HalvedIsTheNextMipmapLevel) {
    struct Case {
        const char* what;
        Image from;
        int width, height;
        std::vector<uint8_t> reds;  // rows from the top
    };
    // In the first case the top pair gives 5 and the bottom pair 25.5, rounded to 26; their mean
    // 15.5 rounds to 16, while averaging all four at once (15.25) would give 15. Sides halve
    // rounding down but never below 1, so width 3 becomes 1 and takes the middle column's 90.
    const Case cases[] = {
        {"2 x 2 blocks are averaged, each row's pair rounded first",
         rows(4, {{0, 10, 255, 255}, {20, 31, 255, 254}}),
         2,
         1,
         {16, 255}},
        {"an odd width samples between its pixels", rows(3, {{0, 90, 200}, {0, 90, 200}}), 1, 1, {90}},
        {"a single column keeps its width", rows(1, {{10}, {30}, {50}, {70}}), 1, 2, {20, 60}},
        {"one pixel stays one pixel", rows(1, {{77}}), 1, 1, {77}},
    };
    for (const Case& c : cases) {
        const Image half = c.from.halved();
        // The size must match before the loops run, since they index the expected reds by it.
        ASSERT_EQ(half.width, c.width) << c.what;
        ASSERT_EQ(half.height, c.height) << c.what;
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x) {
                EXPECT_EQ(half.at(x, y).r, c.reds[static_cast<size_t>(y * half.width + x)]) << c.what;
                EXPECT_EQ(half.at(x, y).a, 255) << c.what;
            }
    }
}

// Alpha does not weight the colours: the transparent top row counts as much as the opaque bottom
// one, so red is (255 + 1) / 2 = 128. Alpha itself is 127.5, rounded up to 128.
TEST(Image, HalvedAveragesEveryChannelAlike) {
    Image img(2, 2);
    img.set(0, 0, {255, 0, 100, 0});
    img.set(1, 0, {255, 0, 100, 0});
    img.set(0, 1, {1, 200, 100, 255});
    img.set(1, 1, {1, 200, 100, 255});
    EXPECT_EQ(img.halved().at(0, 0), glm::u8vec4(128, 100, 100, 128));
}

}  // namespace
}  // namespace eng
