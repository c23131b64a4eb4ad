// The immediate-mode interface: one OnGUI pass per input event plus layout and repaint,
// buttons answering in the mouse-down pass, GUI::matrix scaling, styles read from scenes.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GuiContext.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Each OnGUI call is logged before the test's own code runs, so passes holds the exact order of
// event types the engine delivered. A test swaps body to put controls on screen; with no body the
// probe still counts passes.
class GuiProbe : public Component {
public:
    std::vector<EventType> passes;
    std::function<void()> body;
    void OnGUI() override {
        passes.push_back(Event::current().type);
        if (body) body();
    }
    static void Reflect(ClassBuilder<GuiProbe>&) {}
};

class GuiTest : public test::EngineFixture {
protected:
    // The component type is registered before an object uses it. The extra frame lets the probe
    // start, and the passes that frame left behind are cleared so that a test sees just its own
    // frames.
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<GuiProbe>("GuiProbe");
        probe_ = world().createObject("probe")->AddComponent<GuiProbe>();
        step();  // started
        probe_->passes.clear();
    }

    // A point given in GUI coordinates (top-left origin) as the pointer queue takes it.
    static glm::vec2 screenPoint(float guiX, float guiY) { return {guiX, 800 - guiY}; }

    // Owned by the world through its game object; the fixture only borrows the pointer.
    GuiProbe* probe_ = nullptr;
};

TEST_F(GuiTest, OnePassPerInputEventThenLayoutAndRepaint) {
    using E = EventType;
    struct Case {
        const char* what;
        std::function<void()> input;
        std::vector<E> passes;
    };
    const glm::vec2 p{100, 100};
    const Case cases[] = {
        {"no input", [] {}, {E::Layout, E::Repaint}},
        {"pointer pressed", [&] { Input::queuePointer(p, true); }, {E::MouseDown, E::Layout, E::Repaint}},
        {"pointer released", [&] { Input::queuePointer(p, false); }, {E::MouseUp, E::Layout, E::Repaint}},
        {"tap within one frame",
         [&] {
             Input::queuePointer(p, true);
             Input::queuePointer(p, false);
         },
         {E::MouseDown, E::MouseUp, E::Layout, E::Repaint}},
        {"two taps within one frame",
         [&] {
             // Two presses and two releases are queued, yet the expected list has two MouseDown
             // passes and a single MouseUp pass, both presses coming ahead of it: five passes
             // instead of six.
             for (int i = 0; i < 2; ++i) {
                 Input::queuePointer(p, true);
                 Input::queuePointer(p, false);
             }
         },
         {E::MouseDown, E::MouseDown, E::MouseUp, E::Layout, E::Repaint}},
        {"key pressed", [] { Input::queueKey("Space", true); }, {E::KeyDown, E::Layout, E::Repaint}},
        {"key held", [] {}, {E::Layout, E::Repaint}},
        {"key released", [] { Input::queueKey("Space", false); }, {E::KeyUp, E::Layout, E::Repaint}},
    };
    // The cases share one engine and must run in this order. "key held" queues nothing and relies
    // on the key the case before it pressed; the next case lets that key go.
    for (const Case& c : cases) {
        probe_->passes.clear();
        c.input();
        step();
        EXPECT_EQ(probe_->passes, c.passes) << c.what;
        EXPECT_EQ(GUI::passCount(), static_cast<int>(c.passes.size())) << c.what;
    }
}

TEST_F(GuiTest, CountdownLosingHalfTheFrameTimePerPassKeepsGameTime) {
    // The level timer's way of counting: two passes per frame make one second per second.
    float remaining = 10;
    // Without input the body runs twice a frame, so each frame takes 2 x 0.5 = 1 frame time off.
    // Sixty frames of 1/60 s bring 10 down to 9.
    probe_->body = [&] { remaining -= 0.5f * Time::deltaTime; };
    step(60);
    EXPECT_NEAR(remaining, 9.0f, 1e-3f);
    // The press adds a MouseDown pass to layout and repaint, so this frame takes 3 x 0.5 = 1.5
    // frame times, or 0.025 s, and leaves 8.975.
    Input::queuePointer({5, 5}, true);  // a frame with an input event counts down faster
    step();
    EXPECT_NEAR(remaining, 9.0f - 1.5f / 60.0f, 1e-4f);
}

TEST_F(GuiTest, ButtonAnswersInTheMouseDownPassInsideItsRectOnly) {
    std::vector<EventType> answered;
    probe_->body = [&] {
        // Read before the button runs, so that whatever the button does to the current event can't
        // change what is recorded.
        const EventType pass = Event::current().type;
        if (GUI::Button({100, 100, 200, 50}, "Go")) answered.push_back(pass);
    };
    struct Case {
        const char* what;
        glm::vec2 gui;
        size_t hits;
    };
    // The rectangle spans x 100 to 300 and y 100 to 150. A point at x 90 is 10 short of it and one
    // at y 160 is 10 below it, while (100, 100) shows that the left and top edges count as inside.
    const Case cases[] = {{"inside", {150, 120}, 1},
                          {"left of it", {90, 120}, 0},
                          {"below it", {150, 160}, 0},
                          {"top-left corner", {100, 100}, 1}};
    for (const Case& c : cases) {
        answered.clear();
        // Press and release go into one frame so that the next case starts with the pointer up.
        // GUI y 120 is queued as 800 - 120 = 680.
        Input::queuePointer(screenPoint(c.gui.x, c.gui.y), true);
        Input::queuePointer(screenPoint(c.gui.x, c.gui.y), false);
        step();
        EXPECT_EQ(answered.size(), c.hits) << c.what;
        // The cases that expect no hit leave the list empty, so the first entry is looked at only
        // when there is one.
        if (!answered.empty()) {
            EXPECT_EQ(answered[0], EventType::MouseDown) << c.what;
        }
    }
    answered.clear();
    step();  // no press: no answer, however many passes
    EXPECT_TRUE(answered.empty());
}

TEST_F(GuiTest, FirstButtonTakesThePressSoOverlappingOnesDoNot) {
    int first = 0, second = 0;
    probe_->body = [&] {
        if (GUI::Button({0, 0, 100, 100}, "A")) ++first;
        if (GUI::Button({50, 50, 100, 100}, "B")) ++second;
    };
    // The point (75, 75) lies in both rectangles, A reaching to 100 and B starting at 50. The
    // order of the calls in the body decides, so A answers and B must see no press.
    Input::queuePointer(screenPoint(75, 75), true);
    step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(GuiTest, MatrixScalesRectanglesFontSizesAndButtonHits) {
    GUIStyle style;
    style.fontSize = 20;
    int hits = 0;
    probe_->body = [&] {
        // Set at the start of each pass, before the label and the button, so drawing and hit
        // testing go through the same scale.
        GUI::matrix = glm::scale(glm::mat4(1), {2, 3, 1});
        GUI::Label({10, 20, 100, 30}, "Time", style);
        if (GUI::Button({100, 100, 50, 50}, "")) ++hits;
    };
    // Scaled by 2 and 3, the button covers x 200 to 300 and y 300 to 450, which holds (250, 400).
    // Unscaled it ends at 150 both ways.
    Input::queuePointer(screenPoint(250, 400), true);  // inside only once scaled
    step();
    EXPECT_EQ(hits, 1);
    const auto& cmds = GuiContext::recorded();
    ASSERT_FALSE(cmds.empty());
    // The label is drawn before the button, so its command comes first in the recording.
    const GuiDrawCommand& label = cmds[0];
    EXPECT_EQ(label.kind, GuiDrawCommand::Kind::Text);
    EXPECT_EQ(label.text, "Time");
    EXPECT_EQ(label.min, glm::vec2(20, 60));
    // The label's far corner is (10 + 100, 20 + 30) = (110, 50), which scales to (220, 150).
    EXPECT_EQ(label.max, glm::vec2(220, 150));
    EXPECT_FLOAT_EQ(label.fontSize, 60);          // the vertical scale
    EXPECT_GT(GuiContext::lastVertexCount(), 0);  // it reached Dear ImGui's draw list
}

TEST_F(GuiTest, OnlyTheRepaintPassDrawsAndSkinAndColourResetEachPass) {
    GUISkin red;
    red.box.backgroundColor = {1, 0, 0, 1};
    red.box.fontSize = 30;
    int passesWithRedSkin = 0;
    probe_->body = [&] {
        // Both checks stand ahead of the lines that set the skin and the colour; after them they
        // would see this pass's own values. The queued key gives three passes, so anything carried
        // over would show in the second or third.
        if (GUI::skin() == &red) ++passesWithRedSkin;
        if (GUI::color != glm::vec4(1)) ++passesWithRedSkin;  // colour came over from an earlier pass
        GUI::setSkin(&red);
        GUI::color = {0.5f, 1, 1, 1};
        GUI::Box({0, 0, 10, 10}, "box");
        GUI::DrawTexture({0, 0, 10, 10}, "logo");
    };
    Input::queueKey("A", true);
    step();
    EXPECT_EQ(passesWithRedSkin, 0);
    const auto& cmds = GuiContext::recorded();
    // The body runs in three passes and asks for three commands in each; drawing in all of them
    // would record nine.
    ASSERT_EQ(cmds.size(), 3u);  // one repaint: background, text, picture
    EXPECT_EQ(cmds[0].kind, GuiDrawCommand::Kind::Fill);
    // The tint multiplies the style's colour channel by channel: 0.5 x 1 for red, 1 x 0 for green
    // and blue, 1 x 1 for alpha.
    EXPECT_EQ(cmds[0].colour, glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(cmds[1].kind, GuiDrawCommand::Kind::Text);
    EXPECT_FLOAT_EQ(cmds[1].fontSize, 30);
    EXPECT_EQ(cmds[2].kind, GuiDrawCommand::Kind::Picture);
    EXPECT_EQ(cmds[2].text, "logo");
}

TEST_F(GuiTest, MatrixIsKeptAcrossFramesButNotAcrossScenes) {
    // Set from outside OnGUI, so nothing sets it again during the frame; a reset between frames
    // would show as the identity matrix.
    GUI::matrix = glm::scale(glm::mat4(1), {2, 2, 1});
    step();
    EXPECT_EQ(GUI::matrix, glm::scale(glm::mat4(1), {2, 2, 1}));
    loadScene("EngineDemo");
    EXPECT_EQ(GUI::matrix, glm::mat4(1));
}

TEST_F(GuiTest, SkinsReadFromSceneJsonKeepUnsetValues) {
    const nlohmann::json j = {{"label", {{"fontSize", 22}, {"textColor", {1, 0, 0}}}},
                              {"button", {{"background", "btn"}, {"alignment", 3}}}};
    GUISkin skin = j.get<GUISkin>();
    EXPECT_EQ(skin.label.fontSize, 22);
    // The JSON gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(skin.label.textColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(skin.button.background, "btn");
    EXPECT_EQ(skin.button.alignment, 3);
    // The JSON has no "box" entry, so that style must equal the one in a default-built skin.
    EXPECT_EQ(skin.box.alignment, GUISkin{}.box.alignment);
    // Written out and read back, the skin keeps its values, so both directions use the same keys.
    EXPECT_EQ(nlohmann::json(skin).get<GUISkin>().label.fontSize, 22);
    // A colour of one number is refused with an exception instead of being padded out.
    EXPECT_ANY_THROW((nlohmann::json{{"label", {{"textColor", {1}}}}}.get<GUISkin>()));
}

}  // namespace

namespace {

// A press maps to (x - 100) / 200 less half the thumb, 0.05, and is then held between 0 and 0.9.
// At x 200 that is 0.5 - 0.05 = 0.45; at 299 it is 0.945, cut to 0.9; at 101 it falls below 0 and
// becomes 0.
TEST_F(GuiTest, ScrollbarMovesItsThumbCentreToAPressAndKeepsItsRange) {
    float value = 0.5f;
    probe_->body = [&] { value = GUI::HorizontalScrollbar({100, 100, 200, 16}, value, 0.1f, 0, 1); };
    struct Case {
        const char* what;
        float guiX;
        float want;
    } cases[] = {
        {"middle", 200, 0.45f},                                  // the thumb's centre under the press
        {"quarter", 150, 0.2f}, {"right end", 299, 0.9f},        // no further than the end less the thumb
        {"left end", 101, 0},   {"outside, left of it", 50, 0},  // unchanged
    };
    // The value carries over from case to case. The press outside the bar expects 0 because "left
    // end" has just put it there.
    for (const Case& c : cases) {
        Input::queuePointer(screenPoint(c.guiX, 108), true);
        Input::queuePointer(screenPoint(c.guiX, 108), false);
        step();
        EXPECT_NEAR(value, c.want, 1e-4f) << c.what;
    }
    // No pointer is queued here: running the control is enough to bring the value back to the
    // maximum less the thumb, 1 - 0.1.
    value = 7;
    step();
    EXPECT_FLOAT_EQ(value, 0.9f) << "a value past the range comes back into it";
    // Drawn as a bar and a thumb a tenth of its width.
    const auto& drawn = GuiContext::recorded();
    ASSERT_EQ(drawn.size(), 2u);
    // A size of 0.1 on a bar 200 wide gives a thumb of 20. At value 0.9 it starts at 100 + 180 =
    // 280 and ends flush with the bar at 300.
    EXPECT_NEAR(drawn[1].max.x - drawn[1].min.x, 20, 1e-3f);
    EXPECT_NEAR(drawn[1].max.x, 300, 1e-3f);
}

TEST_F(GuiTest, ToggleFlipsOnAPressInsideAndShowsItsText) {
    bool on = true;
    // The result is stored back on each pass, so a press may flip it in one pass only; a second
    // flip within the frame would undo the first.
    probe_->body = [&] { on = GUI::Toggle({10, 10, 200, 22}, on, "Mirror reflection"); };
    // The rectangle spans x 10 to 210 and y 10 to 32. The first press turns it off, the second,
    // further along the row, turns it on again, and the last two miss to the right and below, so
    // the state stays on.
    const struct {
        float guiX, guiY;
        bool want;
    } presses[] = {{20, 20, false}, {150, 25, true}, {250, 20, true}, {20, 40, true}};
    for (const auto& p : presses) {
        Input::queuePointer(screenPoint(p.guiX, p.guiY), true);
        Input::queuePointer(screenPoint(p.guiX, p.guiY), false);
        step();
        EXPECT_EQ(on, p.want) << p.guiX << ", " << p.guiY;
    }
    bool shown = false;
    // Searches the commands instead of indexing them, so the text's place among the toggle's other
    // drawing doesn't matter.
    for (const GuiDrawCommand& c : GuiContext::recorded())
        if (c.kind == GuiDrawCommand::Kind::Text) shown = shown || c.text == "Mirror reflection";
    EXPECT_TRUE(shown);
}

}  // namespace
