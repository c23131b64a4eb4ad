// The native layers laid out on every screen size: the exit page and a dialog keep every label
// inside its button, buttons clear of each other and inside their panel, and a resized
// screen lays them out again as a fresh showing would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "platform/native/NativeOverlay.h"
#include "support/EngineFixture.h"

namespace {

using platform::NativeOverlay;

struct Size {
    int width, height;
};

// The last size is portrait, so the layout is also tried where width is the short side.
const Size kSizes[] = {{960, 540}, {1280, 800}, {2400, 1080}, {3200, 1440}, {800, 1280}};

// The exit page as the maker's server serves it.
const std::vector<NativeOverlay::Button> kPageButtons = {{"Play Ptero Dash", "com.nimbrel.pterodash"},
                                                         {"Exit", "close"},
                                                         {"Keep smashing", "no"},
                                                         {"Rate Dino Smash", "rateit"}};

// Half a pixel of slack on every edge absorbs float rounding: in a box ending at x = 100, a label
// ending at 100.4 passes and one ending at 100.6 fails.
bool within(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.width <= b.x + b.width + 0.5f &&
           a.y + a.height <= b.y + b.height + 0.5f;
}

// The comparisons are strict, so buttons that only share an edge are clear of each other: one from
// 0 to 10 does not overlap one from 10 to 20.
bool overlap(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The casts drop the fraction, so 10.9 prints as 10. The resize test compares these strings, which
// makes whole pixels its precision.
std::string describe(const eng::ScreenRect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

class NativeOverlayLayout : public test::EngineFixture {
protected:
    void TearDown() override {
        // The overlay must go while the engine still runs, because the base TearDown shuts the
        // engine down.
        overlay_.reset();
        EngineFixture::TearDown();
        // The window size is static and outlasts the fixture, so it is put back for whatever runs
        // next in this process.
        eng::Screen::setWindow(1280, 800);
    }

    // Checks one shown layer; returns every rectangle in it, by path.
    std::vector<eng::ScreenRect> check(const std::string& panelName, const std::string& where) {
        std::vector<eng::ScreenRect> all;
        eng::GameObject* panel = nullptr;
        // The loop does not stop at a match: if the root holds several children of this name, the
        // last one is checked.
        for (eng::GameObject* c : overlay_->root()->children())
            if (c->name == panelName) panel = c;
        // The ASSERT macros need a function returning void, so a missing panel is recorded with
        // ADD_FAILURE and an empty list is returned.
        if (!panel) {
            ADD_FAILURE() << where << ": no " << panelName;
            return all;
        }
        const eng::ScreenRect screen{0, 0, static_cast<float>(eng::Screen::width),
                                     static_cast<float>(eng::Screen::height)};
        const eng::ScreenRect box = panel->GetComponent<eng::GUITexture>()->screenRect();
        EXPECT_TRUE(within(box, screen)) << where << ": panel " << describe(box);
        all.push_back(box);
        std::vector<eng::ScreenRect> buttons;
        for (eng::GameObject* c : panel->children()) {
            // Text directly on the panel is held to the panel's rectangle; text on a button is
            // held to the button's, further down.
            if (auto* t = c->GetComponent<eng::GUIText>()) {
                EXPECT_TRUE(within(t->screenRect(), box))
                    << where << ": '" << t->text << "' " << describe(t->screenRect());
                all.push_back(t->screenRect());
            }
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (c->name.rfind("Button ", 0) != 0) continue;
            const eng::ScreenRect b = c->GetComponent<eng::GUITexture>()->screenRect();
            EXPECT_TRUE(within(b, box)) << where << ": " << c->name << " " << describe(b) << " leaves the panel";
            // Comparing with the earlier buttons alone still covers each pair once: four buttons
            // give 0 + 1 + 2 + 3 = 6 comparisons.
            for (const eng::ScreenRect& other : buttons)
                EXPECT_FALSE(overlap(b, other)) << where << ": " << c->name << " " << describe(b) << " overlaps";
            buttons.push_back(b);
            all.push_back(b);
            for (eng::GameObject* l : c->children()) {
                const eng::ScreenRect r = l->GetComponent<eng::GUIText>()->screenRect();
                EXPECT_TRUE(within(r, b)) << where << ": label of " << c->name << " " << describe(r)
                                          << " is cut by its button " << describe(b);
                all.push_back(r);
            }
        }
        // The order is the panel, then its children in turn, each button followed by its labels.
        // The resize test relies on it to compare two lists index by index.
        return all;
    }

    // This initializer runs when the fixture is constructed, before SetUp boots the engine, so
    // building a NativeOverlay must not need a running engine.
    std::unique_ptr<NativeOverlay> overlay_ = std::make_unique<NativeOverlay>();
};

TEST_F(NativeOverlayLayout, TheExitPageAndADialogFitEverySize) {
    for (const Size& s : kSizes) {
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        eng::Screen::setWindow(s.width, s.height);
        overlay_->showPage("Leaving Dino Smash?", kPageButtons);
        check("WebView", where + " exit page");
        // The page is still up here, so both layers are present and check() tells them apart by
        // panel name.
        overlay_->showDialog("Promo code", "Type the code you were given", std::string("DINO"),
                             {{"Cancel", "no"}, {"Redeem", "yes"}});
        check("Dialog", where + " dialog");
        overlay_->hideDialog();
        overlay_->hidePage();
    }
}

TEST_F(NativeOverlayLayout, AResizedScreenLaysThePageOutAgain) {
    overlay_->showPage("Leaving Dino Smash?", kPageButtons);
    eng::Screen::setWindow(2400, 1080);
    // The page was laid out for the earlier size; this call must come after setWindow and before
    // the rectangles are read.
    overlay_->followScreen();
    const std::vector<eng::ScreenRect> resized = check("WebView", "resized");
    overlay_->hidePage();
    overlay_->showPage("Leaving Dino Smash?", kPageButtons);
    const std::vector<eng::ScreenRect> fresh = check("WebView", "fresh");
    // Fatal on purpose: the loop below indexes both lists up to the length of `fresh`.
    ASSERT_EQ(resized.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(describe(resized[i]), describe(fresh[i])) << i;
}

}  // namespace
