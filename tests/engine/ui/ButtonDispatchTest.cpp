// Pointer presses reaching layout buttons: only the topmost shown element under the press
// counts, labels pass presses to their button, panels block, every press of a frame counts.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Clicks reach it through the object, component and method names given to a button, so Hit has to
// be registered under that same name.
class ClickCounter : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(ClassBuilder<ClickCounter>& c) { c.method("Hit", &ClickCounter::Hit); }
};

class ButtonDispatchTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<ClickCounter>("ClickCounter");
    }

    // Of two canvases, the one with the higher order is on top.
    GameObject* canvas(const std::string& name, int order) {
        GameObject* o = world().createObject(name);
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // A 200 x 60 button centred at canvas position (x, y) whose clicks count on its own counter.
    UIButton* button(GameObject* parent, const std::string& name, float x = 0, float y = 0) {
        GameObject* o = world().createObject(name, parent);
        // One unit is 100 pixels: a button at x = 3 is pressed at 640 + 300 = 940.
        o->transform().setLocalPosition({x, y, 0});
        o->AddComponent<UIImage>();
        // The counter lives on an object of its own, so hiding or disabling a button leaves the
        // counter alone. Objects are found by name, so names must differ within one test.
        counters_[name] = world().createObject("count " + name)->AddComponent<ClickCounter>();
        auto* b = o->AddComponent<UIButton>();
        b->onClick.push_back({"count " + name, "ClickCounter", "Hit", nullptr});
        return b;
    }
    // at throws for a name that was not created, where [] would add a null pointer and then read
    // through it.
    int hits(const std::string& name) { return counters_.at(name)->hits; }

    // Only queues the press and the release; nothing is dispatched until the next step. Several
    // taps before one step therefore land in the same frame.
    static void tap(glm::vec2 p) {
        Input::queuePointer(p, true);
        Input::queuePointer(p, false);
    }
    static constexpr glm::vec2 kCentre{640, 400};

    // The world owns the counters, so this has to be emptied whenever the world is cleared.
    std::map<std::string, ClickCounter*> counters_;
};

// The popup is created first, so going by hierarchy order alone would give the press to the menu.
TEST_F(ButtonDispatchTest, HigherCanvasWinsWhateverTheHierarchyOrder) {
    GameObject* top = canvas("Popup", 5);
    GameObject* bottom = canvas("Menu", 0);
    button(top, "ok");
    button(bottom, "play");
    tap(kCentre);
    step();
    EXPECT_EQ(hits("ok"), 1);
    EXPECT_EQ(hits("play"), 0);
}

TEST_F(ButtonDispatchTest, WithinOneCanvasTheLastInHierarchyWins) {
    GameObject* c = canvas("Menu", 0);
    button(c, "first");
    // Half a unit is 50 pixels, so the first spans x 540..740 and the second 590..790. The press
    // at 720 is inside both, the one at 560 inside the first alone.
    button(c, "second", 0.5f, 0);  // overlaps the first's right half
    tap({640 + 80, 400});
    step();
    EXPECT_EQ(hits("first"), 0);
    EXPECT_EQ(hits("second"), 1);
    tap({640 - 80, 400});  // only the first is there
    step();
    EXPECT_EQ(hits("first"), 1);
    EXPECT_EQ(hits("second"), 1);
}

// Two buttons lie over each other on two canvases. An upper button that is hidden or takes no hits
// lets the press through to the lower one; one that is shown but not interactable still swallows
// it, and neither counts.
TEST_F(ButtonDispatchTest, HiddenAndUnavailableButtons) {
    struct Case {
        const char* what;
        // Applied after both buttons are built and right before the press, with no frame in
        // between, so the change must already hold in the next step.
        std::function<void(UIButton* top)> change;
        int topHits, lowerHits;
    };
    const Case cases[] = {
        {"shown and interactable", [](UIButton*) {}, 1, 0},
        {"object inactive", [](UIButton* b) { b->gameObject()->SetActive(false); }, 0, 1},
        {"parent inactive", [](UIButton* b) { b->gameObject()->parent()->SetActive(false); }, 0, 1},
        {"image disabled", [](UIButton* b) { b->GetComponent<UIImage>()->setEnabled(false); }, 0, 1},
        {"image takes no hits", [](UIButton* b) { b->GetComponent<UIImage>()->raycastTarget = false; }, 0, 1},
        {"not interactable: blocks", [](UIButton* b) { b->interactable = false; }, 0, 0},
        {"canvas disabled", [](UIButton* b) { b->gameObject()->parent()->GetComponent<Canvas>()->setEnabled(false); },
         0, 1},
    };
    for (const Case& c : cases) {
        // Each case reuses the same object names, so the old objects go first, and with them the
        // map's pointers to their counters.
        world().clear();
        counters_.clear();
        UIButton* lower = button(canvas("Menu", 0), "lower");
        UIButton* top = button(canvas("Popup", 1), "top");
        (void)lower;
        c.change(top);
        tap(kCentre);
        step();
        EXPECT_EQ(hits("top"), c.topHits) << c.what;
        EXPECT_EQ(hits("lower"), c.lowerHits) << c.what;
    }
}

// Three taps in one frame have to count separately, even the two on the same button.
TEST_F(ButtonDispatchTest, EveryPressOfAFrameCountsAndHoldingDoesNot) {
    GameObject* c = canvas("Menu", 0);
    button(c, "left", -3, 0);
    button(c, "right", 3, 0);
    tap({340, 400});
    tap({940, 400});
    tap({340, 400});
    step();
    EXPECT_EQ(hits("left"), 2);
    EXPECT_EQ(hits("right"), 1);
    // A press without a release: it counts once, and the ten further frames add nothing.
    Input::queuePointer({940, 400}, true);
    step();
    step(10);  // still held: no new press
    EXPECT_EQ(hits("right"), 2);
    tap({640, 100});  // nothing there
    step();
    // Two on each side from before, with nothing added by the tap on the empty spot.
    EXPECT_EQ(hits("left") + hits("right"), 4);
}

// The caption is a child of the button and lies on top of it, yet the press goes to the button.
// The panel has no button to pass the press to, so it stops there.
TEST_F(ButtonDispatchTest, LabelPassesThePressOnPanelBlocksIt) {
    GameObject* c = canvas("Menu", 0);
    UIButton* play = button(c, "play");
    auto* caption = world().createObject("Text", play->gameObject())->AddComponent<UIText>();
    caption->text = "PLAY";
    tap(kCentre);
    step();
    EXPECT_EQ(hits("play"), 1);

    // Created after the button on the same canvas, which puts it on top; its size covers the whole
    // page.
    auto* panel = world().createObject("Panel", c)->AddComponent<UIImage>();
    panel->size = {1280, 800};
    tap(kCentre);
    step();
    EXPECT_EQ(hits("play"), 1);
    // Still shown, but no longer hit, so the button below gets the press again.
    panel->raycastTarget = false;
    tap(kCentre);
    step();
    EXPECT_EQ(hits("play"), 2);
}

TEST_F(ButtonDispatchTest, ClickPlaysTheButtonSoundAtTheMainCamera) {
    GameObject* cam = world().createObject("Main Camera");
    cam->tag = "MainCamera";
    // Away from the origin, so a sound played at a default position would not pass.
    cam->transform().setPosition({1, 2, 3});
    UIButton* b = button(canvas("Menu", 0), "play");
    b->clickSound = "Button";
    // The history is static, so sounds from before the tap must not be counted.
    Audio::clearHistory();
    tap(kCentre);
    step();
    ASSERT_EQ(Audio::history().size(), 1u);
    EXPECT_EQ(Audio::history()[0].name, "Button");
    EXPECT_EQ(Audio::history()[0].position, glm::vec3(1, 2, 3));
    // Without a sound name the click still counts but adds nothing to the history.
    b->clickSound.clear();
    tap(kCentre);
    step();
    EXPECT_EQ(Audio::history().size(), 1u);
    EXPECT_EQ(hits("play"), 2);
}

}  // namespace
