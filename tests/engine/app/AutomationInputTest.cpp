// Automation's player input: a tap presses the pointer in the next frame and releases it; a
// click reaches only a button a player could press.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Automation.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIButton.h"
#include "support/EngineFixture.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

// What the pointer did in each frame, as game code sees it in Update.
class PointerProbe : public Component {
public:
    // One entry per Update, empty for a frame in which the pointer did nothing.
    std::vector<std::string> frames;
    int clicks = 0;
    void Update() override {
        // The checks run in a fixed order, so a press and release within one frame always reads
        // "down up " and tests can compare whole strings.
        std::string s;
        if (Input::GetMouseButtonDown(0)) s += "down ";
        if (Input::GetMouseButton(0)) s += "held ";
        if (Input::GetMouseButtonUp(0)) s += "up ";
        frames.push_back(s);
    }
    void Clicked() { ++clicks; }
    // Makes Clicked callable by name, which is how the button's onClick entry refers to it.
    static void Reflect(ClassBuilder<PointerProbe>& c) { c.method("Clicked", &PointerProbe::Clicked); }
};

// Sets up a probe and a button wired to it by object, component and method name. The component is
// registered before that entry is created.
class AutomationInputTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<PointerProbe>("PointerProbe");
        probe_ = world().createObject("Probe")->AddComponent<PointerProbe>();
        GameObject* b = world().createObject("Button");
        b->AddComponent<GUITexture>()->pixelInset = {100, 100, 200, 80};
        button_ = b->AddComponent<UIButton>();
        button_->onClick.push_back({"Probe", "PointerProbe", "Clicked", nullptr});
        // This frame leaves an entry in the probe. Clearing it makes frames[0] the first frame
        // after a test's own command.
        step();
        probe_->frames.clear();
    }
    Json send(const Json& command) { return automation_.handle(command); }

    Automation automation_;
    PointerProbe* probe_ = nullptr;
    UIButton* button_ = nullptr;
};

TEST_F(AutomationInputTest, TapPressesInTheNextFrameAndReleases) {
    const Json answer = send({{"cmd", "tap"}, {"object", "Button"}});
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    // The tap lands on the button's centre: 100 + 200 / 2 = 200 pixels, divided by the screen
    // width of 1280, gives 0.15625.
    EXPECT_NEAR(answer.value("x", 0.0f), 200.0f / 1280.0f, 1e-4);
    step(3);
    // Fatal, because the lines below index the first three entries.
    ASSERT_EQ(probe_->frames.size(), 3u);
    // The press and its release both land in the next frame; nothing is held after it.
    EXPECT_EQ(probe_->frames[0], "down up ");
    EXPECT_EQ(probe_->frames[1], "");
    EXPECT_EQ(probe_->frames[2], "");
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the pointer is still held after the tap";
}

TEST_F(AutomationInputTest, ClickRunsOnlyAButtonAPlayerCouldPress) {
    struct Case {
        const char* name;
        bool interactable;
        bool enabled;
        bool active;
        bool clicks;
    };
    // Each refused case turns off exactly one condition, so a failure shows which one is not
    // respected.
    const Case cases[] = {
        {"pressable", true, true, true, true},
        {"not interactable", false, true, true, false},
        {"disabled", true, false, true, false},
        {"on an inactive object", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three conditions are set anew for every case, so nothing carries over from the one
        // before.
        button_->interactable = c.interactable;
        button_->setEnabled(c.enabled);
        button_->gameObject()->SetActive(c.active);
        probe_->clicks = 0;
        const Json answer = send({{"cmd", "click"}, {"object", "Button"}});
        // The default is the opposite of the expected value, so an answer without "ok" fails too.
        EXPECT_EQ(answer.value("ok", !c.clicks), c.clicks) << answer.dump();
        // Counts the handler's own calls, so a refused click that still ran the handler would be
        // noticed.
        EXPECT_EQ(probe_->clicks, c.clicks ? 1 : 0);
        EXPECT_EQ(answer.contains("error"), !c.clicks);
        button_->gameObject()->SetActive(true);
    }
}

}  // namespace
