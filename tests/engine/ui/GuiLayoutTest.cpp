// The texture sizer against the 1280 x 800 page and the tap test.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/GuiLayout.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class GuiLayoutTest : public test::EngineFixture {};

TEST_F(GuiLayoutTest, SizerScalesAgainstReferencePage) {
    struct Case {
        int sw, sh;
        float w, h, ew, eh;
    };
    const Case cases[] = {
        {1920, 1080, 260, 72, 390, 97.2f}, {1280, 800, 868, 540, 868, 540}, {640, 400, 128, 128, 64, 64}};
    for (const Case& c : cases) {
        Screen::width = c.sw;
        Screen::height = c.sh;
        auto* t = world().createObject("t")->AddComponent<GUITexture>();
        GuiTextureSizer(t, c.w, c.h);
        EXPECT_FLOAT_EQ(t->pixelInset.x, 0);
        EXPECT_FLOAT_EQ(t->pixelInset.y, 0);
        EXPECT_NEAR(t->pixelInset.z, c.ew, 1e-3);
        EXPECT_NEAR(t->pixelInset.w, c.eh, 1e-3);
    }
}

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
        Input::queuePointer(c.at, false);
        Input::beginFrame(0.016f);
    }
}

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
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(tappedThisFrame(t));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
