/*
 * Calls the picture functions directly and checks the pixels they return, with no window or render
 * device. One table of cases covers the sizes; the other tests look for colours at chosen places:
 * label white in the middle of a button, solid centres with clear corners, and edges of ground
 * textures that meet. Text can only be checked where a font is found, so those parts are skipped
 * or left out without one. Colours are mostly compared with a tolerance or a count, which leaves
 * room for smoothed edges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/PictureFactory.h"

namespace eng {
namespace {

// False when the font library returns null; checks that need drawn letters ask this first.
bool fontsAvailable() { return FontLibrary::shared().get(true) != nullptr; }

// Pixels in the central box whose colour is within `tolerance` of `colour`.
int countNear(const Image& img, glm::u8vec4 colour, int tolerance) {
    int n = 0;
    // The middle half in each direction: for a 300 x 100 picture, columns 75 to 224 and rows 25 to
    // 74. Borders and corners do not count.
    for (int y = img.height / 4; y < img.height * 3 / 4; ++y)
        for (int x = img.width / 4; x < img.width * 3 / 4; ++x) {
            // Widened to int before subtracting, because bytes would wrap: 10 - 20 would become
            // 246 and not 10 apart.
            glm::ivec4 d = glm::abs(glm::ivec4(img.at(x, y)) - glm::ivec4(colour));
            // The target's alpha is not compared; a pixel only has to be nearly opaque itself,
            // which leaves out faint edges.
            if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance && img.at(x, y).a > 200) ++n;
        }
    return n;
}

TEST(PictureFactory, EveryPictureHasTheRequestedSize) {
    struct Case {
        std::string name;
        // A function and not a finished picture, so each one is made inside the loop.
        std::function<Image()> make;
        int w, h;
    };
    // The lambdas below hold this by reference, so it has to live as long as the cases do.
    glm::vec4 green{0.2f, 0.75f, 0.25f, 1};
    std::vector<Case> cases = {
        {"button", [&] { return PictureFactory::roundedButton(300, 90, green, "PLAY"); }, 300, 90},
        {"tiny button", [&] { return PictureFactory::roundedButton(7, 5, green, "PLAY"); }, 7, 5},
        {"panel",
         [] {
             return PictureFactory::panel(400, 250, glm::vec4(1), {0, 0, 0, 1});
         },
         400, 250},
        {"circle", [] { return PictureFactory::circle(33, glm::vec4(1)); }, 33, 33},
        {"round button", [&] { return PictureFactory::roundButton(80, green, IconShape::Pause); }, 80, 80},
        {"arrow", [] { return PictureFactory::arrow(64, 40, ArrowDirection::Down, glm::vec4(1)); }, 64, 40},
        {"lock", [] { return PictureFactory::lockIcon(48); }, 48, 48},
        {"star", [] { return PictureFactory::star(50, glm::vec4(1), false); }, 50, 50},
        {"icon", [] { return PictureFactory::icon(IconShape::Settings, 64); }, 64, 64},
        {"gradient", [] { return PictureFactory::gradient(3, 100, glm::vec4(1), glm::vec4(0)); }, 3, 100},
        {"logo", [] { return PictureFactory::titleLogo("DINO SMASH", 512, 160); }, 512, 160},
        {"checker", [] { return PictureFactory::checker(64, 32, 4, glm::vec4(1), glm::vec4(0)); }, 64, 32},
        {"grass", [] { return PictureFactory::grass(64); }, 64, 64},
        {"road", [] { return PictureFactory::road(64); }, 64, 64},
        {"brick", [] { return PictureFactory::brick(64, 128); }, 64, 128},
        {"wood", [] { return PictureFactory::wood(32); }, 32, 32},
        {"water", [] { return PictureFactory::water(32); }, 32, 32},
        {"pavement", [] { return PictureFactory::pavement(32); }, 32, 32},
    };
    for (const Case& c : cases) {
        Image img = c.make();
        EXPECT_EQ(img.width, c.w) << c.name;
        EXPECT_EQ(img.height, c.h) << c.name;
        // Four bytes a pixel, so the 300 x 90 button has 108000. The cast comes first so that the
        // whole product is worked out as size_t.
        EXPECT_EQ(img.pixels.size(), static_cast<size_t>(c.w) * c.h * 4) << c.name;
    }
}

TEST(PictureFactory, ButtonLabelIsDrawnInTheMiddle) {
    if (!fontsAvailable()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    glm::vec4 blue{0.2f, 0.45f, 0.95f, 1};
    Image labelled = PictureFactory::roundedButton(300, 100, blue, "PLAY", {1, 1, 1, 1});
    // The same button without a label: finding no white in it proves that the white counted in the
    // other is the text.
    Image blank = PictureFactory::roundedButton(300, 100, blue, "", {1, 1, 1, 1});
    int white = countNear(labelled, {255, 255, 255, 255}, 12);
    EXPECT_GT(white, 300);
    EXPECT_EQ(countNear(blank, {255, 255, 255, 255}, 12), 0);
    // The label is centred: as much white left of the middle as right of it (within a third).
    int left = 0, right = 0;
    // Counts pure white over the whole picture this time, not just the central box.
    for (int y = 0; y < labelled.height; ++y)
        for (int x = 0; x < labelled.width; ++x)
            if (labelled.at(x, y) == glm::u8vec4(255)) (x < labelled.width / 2 ? left : right)++;
    EXPECT_GT(left, 0);
    // With 100 left and 130 right the allowed difference is 230 / 3 = 76, so 30 passes. The check
    // above is needed because 0 and 0 would pass as well.
    EXPECT_NEAR(left, right, (left + right) / 3);
}

TEST(PictureFactory, LogoTextAndShapesCoverTheirMiddle) {
    // Only the logo needs a font; the shapes below are checked either way.
    if (fontsAvailable()) {
        Image logo = PictureFactory::titleLogo("DINO", 400, 140);
        // The title's dark outline colour appears only where text was drawn.
        EXPECT_GT(countNear(logo, {82, 28, 5, 255}, 10), 100);
    }
    // Solid symbols fill their centre, a transparent background surrounds them.
    Image circle = PictureFactory::circle(40, {1, 0, 0, 1});
    EXPECT_EQ(circle.at(20, 20), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(circle.at(0, 0).a, 0);
    Image star = PictureFactory::star(64);
    EXPECT_GT(star.at(32, 34).a, 250);
    // Close to the bottom-left corner, beside the star's lower point. The limit is not zero, so a
    // faint pixel is accepted.
    EXPECT_LT(star.at(2, 62).a, 120);
}

TEST(PictureFactory, TownTexturesTileWithoutSeams) {
    struct Case {
        const char* name;
        Image img;
    };
    Case cases[] = {{"grass", PictureFactory::grass(128)},      {"road", PictureFactory::road(128)},
                    {"brick", PictureFactory::brick(128, 128)}, {"wood", PictureFactory::wood(128)},
                    {"water", PictureFactory::water(128)},      {"pavement", PictureFactory::pavement(128)}};
    for (const Case& c : cases) {
        const Image& img = c.img;
        // Step across the wrap (last column to first) compared with steps inside the picture.
        double wrapStep = 0, innerStep = 0;
        for (int y = 0; y < img.height; ++y) {
            // Sum of the red, green and blue differences between two columns of one row; alpha is
            // checked on its own below.
            auto diff = [&](int x0, int x1) {
                glm::ivec4 d = glm::abs(glm::ivec4(img.at(x0, y)) - glm::ivec4(img.at(x1, y)));
                return d.r + d.g + d.b;
            };
            wrapStep += diff(img.width - 1, 0);
            innerStep += diff(img.width / 2 - 1, img.width / 2);
        }
        // The inner step is taken between columns 63 and 64 of 128. The added 128 x 12 = 1536
        // allows 12 a row, so a texture that happens to be flat in the middle does not fail over
        // tiny differences at the wrap.
        EXPECT_LT(wrapStep, innerStep * 2.5 + img.height * 12) << c.name;
        // Starting at 3 and going by 4 visits just the alpha bytes. ASSERT stops at the first one
        // that is not opaque instead of reporting thousands.
        for (size_t i = 3; i < img.pixels.size(); i += 4) ASSERT_EQ(img.pixels[i], 255) << c.name;
    }
}

}  // namespace
}  // namespace eng
