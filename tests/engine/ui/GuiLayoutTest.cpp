// The texture and font sizers against the 1280 x 800 page and the tap test.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/GuiLayout.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class GuiLayoutTest : public test::EngineFixture {};

// At 1920 x 1080 the ratios are 1.5 and 1.35; the smaller one turns 260 x 72 into 351 x 97.2. The
// backdrop takes the larger one: at 2400 x 1080 that is 1.875, giving 2400 x 1500, which covers
// the full width and runs over in height.
TEST_F(GuiLayoutTest, SizerScalesAgainstReferencePage) {
    struct Case {
        int sw, sh;
        float w, h, ew, eh;
    };
    // One scale, the smaller of width / 1280 and height / 800, so pictures keep their shape;
    // a backdrop of the whole page covers the screen instead.
    const Case cases[] = {{1920, 1080, 260, 72, 351, 97.2f},  {1280, 800, 868, 540, 868, 540},
                          {640, 400, 128, 128, 64, 64},       {2400, 1080, 868, 336, 1171.8f, 453.6f},
                          {960, 540, 260, 72, 175.5f, 48.6f}, {2400, 1080, 1280, 800, 2400, 1500},
                          {1280, 1000, 1280, 800, 1600, 1000}};
    for (const Case& c : cases) {
        // Set before the sizer runs, since the size is checked right after the call with no frame
        // in between.
        Screen::setWindow(c.sw, c.sh);
        auto* t = world().createObject("t")->AddComponent<GUITexture>();
        GuiTextureSizer(t, c.w, c.h);
        EXPECT_FLOAT_EQ(t->pixelInset.x, 0);
        EXPECT_FLOAT_EQ(t->pixelInset.y, 0);
        // z and w of the inset hold width and height; x and y are the offset, which the sizer
        // leaves at 0.
        EXPECT_NEAR(t->pixelInset.z, c.ew, 1e-3);
        EXPECT_NEAR(t->pixelInset.w, c.eh, 1e-3);
    }
}

// The width meant is that of the scaled page, not of the screen, and the result is cut to a whole
// number. At 2400 x 1080 the page is 1280 * 1.35 = 1728 wide, and 1728 / 35 = 49.4 gives 49; at
// 1280 x 800, 36.6 gives 36.
TEST_F(GuiLayoutTest, FontsAreThePageWidthOverTheDivisor) {
    struct Case {
        int sw, sh, divisor, font;
    };
    const Case cases[] = {{1280, 800, 35, 36}, {2400, 1080, 35, 49}, {1920, 1080, 40, 43}, {960, 540, 32, 27}};
    for (const Case& c : cases) {
        Screen::setWindow(c.sw, c.sh);
        auto* t = world().createObject("t")->AddComponent<GUIText>();
        GuiFontSizer(t, c.divisor);
        EXPECT_EQ(t->fontSize, c.font) << c.sw << "x" << c.sh;
    }
}

// The sizers run once, at the first screen size. After the window changes, a single step has to
// bring their results up to date, without another call.
TEST_F(GuiLayoutTest, SizedPicturesAndTextsFollowTheScreen) {
    Screen::setWindow(1280, 800);
    auto* board = world().createObject("board")->AddComponent<GUITexture>();
    GuiTextureSizer(board, 868, 336);
    auto* label = world().createObject("label")->AddComponent<GUIText>();
    GuiFontSizer(label, 35);
    auto* fixed = world().createObject("fixed")->AddComponent<GUITexture>();
    fixed->pixelInset = {0, 0, 10, 10};
    step();
    Screen::setWindow(2400, 1080);
    step();
    EXPECT_NEAR(board->pixelInset.z, 868 * 1.35f, 1e-3);
    EXPECT_NEAR(board->pixelInset.w, 336 * 1.35f, 1e-3);
    EXPECT_EQ(label->fontSize, 49);
    EXPECT_FLOAT_EQ(fixed->pixelInset.z, 10) << "a rectangle the sizer never set is left alone";
}

// The scaled page is centred and what is left over is split evenly. At 2400 x 1080 that is (2400 -
// 1728) / 2 = 336 pixels left and right; at 1280 x 1000 it is (1000 - 800) / 2 = 100 below and
// above.
TEST_F(GuiLayoutTest, PositionsAreOnThePageCentredInTheScreen) {
    struct Case {
        int sw, sh;
        glm::vec2 at, pixels;
    };
    const Case cases[] = {{1280, 800, {0.5f, 0.5f}, {640, 400}},
                          {2400, 1080, {0, 0}, {336, 0}},
                          {2400, 1080, {1, 1}, {2064, 1080}},
                          {1280, 1000, {0.25f, 0}, {320, 100}}};
    for (const Case& c : cases) {
        Screen::setWindow(c.sw, c.sh);
        auto* t = world().createObject("t")->AddComponent<GUITexture>();
        t->gameObject()->transform().setPosition({c.at.x, c.at.y, 0});
        // With an empty inset the corner of the rectangle is the position itself.
        t->pixelInset = {0, 0, 0, 0};
        EXPECT_NEAR(t->screenRect().x, c.pixels.x, 1e-3) << c.sw << "x" << c.sh;
        EXPECT_NEAR(t->screenRect().y, c.pixels.y, 1e-3) << c.sw << "x" << c.sh;
    }
}

// On a wide screen, an element parked just beyond the page would show in the margin. It is
// therefore pushed outwards by the margin, in proportion to how much of it lies beyond the page:
// none on the page, 168 pixels when half is out, the full 336 when all of it is.
TEST_F(GuiLayoutTest, AnElementParkedOffThePageIsOffTheScreen) {
    // At 2400 x 1080 the page spans x 336..2064: the margins are 336 pixels on each side.
    Screen::setWindow(2400, 1080);
    struct Case {
        float x;     // normalised
        float left;  // expected screen x of the left edge
    };
    // Width on screen at the scale 1080 / 800 = 1.35, which is 351 pixels.
    const float w = 260 * 1.35f;
    const Case cases[] = {
        {0.5f, 336 + 0.5f * 1728},                      // on the page: untouched
        {1.0f, 2400},                                   // just beyond the right edge: beyond the screen's
        {1.2f, 2400 + 0.2f * 1728},                     // further out: moves as the page does
        {-260.0f / 1280, -w},                           // just beyond the left edge
        {1 - 130.0f / 1280, 336 + 1728 - w / 2 + 168},  // half beyond: half the margin
    };
    // One texture serves all cases, as its rectangle follows the position without a step in
    // between.
    auto* t = world().createObject("t")->AddComponent<GUITexture>();
    GuiTextureSizer(t, 260, 72);
    for (const Case& c : cases) {
        t->gameObject()->transform().setPosition({c.x, 0.5f, 0});
        EXPECT_NEAR(t->screenRect().x, c.left, 0.5f) << c.x;
    }
}

// Drives the input frame by frame without stepping the world, so each check sees exactly one input
// frame. The points lie just inside and just outside the edges.
TEST_F(GuiLayoutTest, TapCountsOnlyInThePressFrameInsideTheRect) {
    auto* t = world().createObject("button")->AddComponent<GUITexture>();
    t->gameObject()->transform().setPosition({0.5f, 0.5f, 0});
    t->pixelInset = {-50, -20, 100, 40};  // 590..690 x 380..420
    struct Case {
        glm::vec2 at;
        bool inside;
    };
    const Case cases[] = {{{640, 400}, true}, {{591, 381}, true}, {{589, 400}, false}, {{640, 421}, false}};
    for (const Case& c : cases) {
        Input::queuePointer(c.at, true);
        Input::beginFrame(0.016f);
        EXPECT_EQ(tappedThisFrame(t), c.inside) << c.at.x << "," << c.at.y;
        Input::beginFrame(0.016f);
        EXPECT_FALSE(tappedThisFrame(t)) << "held, not pressed";
        // The release needs a frame of its own, so that the next case begins with a new press and
        // not with one still held.
        Input::queuePointer(c.at, false);
        Input::beginFrame(0.016f);
    }
}

// The texture covers 128..178 x 80..130, so the first press misses and the second hits. A test
// that looked at the first press alone would lose the tap.
TEST_F(GuiLayoutTest, ManyPressesInOneFrameAllCount) {
    auto* t = world().createObject("button")->AddComponent<GUITexture>();
    t->gameObject()->transform().setPosition({0.1f, 0.1f, 0});
    t->pixelInset = {0, 0, 50, 50};
    Input::queuePointer({900, 700}, true);
    Input::queuePointer({900, 700}, false);
    Input::queuePointer({140, 100}, true);
    Input::queuePointer({140, 100}, false);
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Both presses were released within the frame, so the button counts as pressed in this frame
    // but not as held.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(tappedThisFrame(t));
    // Two presses in one frame still show as a single touch, and its phase is Began even though
    // the release has already arrived. It is gone in the next frame.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
