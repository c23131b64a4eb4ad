// The on-screen joystick of the real town: pressed and dragged with the mouse or a finger it
// moves its knob and walks the dinosaur, a press at the lower left brings the base under the
// finger, and a second finger bites while the first one walks.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/level/Controller.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class JoystickTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerPrefs::SetInt("Level", 3);  // the town of level 1, without the help panel
        loadScene("level1");
        step(2);
        const glm::vec2 close = texture("MissionPanel/missionclose")->screenRect().centre();
        Input::queuePointer(close, true);
        Input::queuePointer(close, false);
        step(2);
        ASSERT_FALSE(Controller::pausebool) << "play has begun";
        ASSERT_NE(joystick(), nullptr) << "the base carries the joystick";
        home_ = centre("HUD/JoysticBg");
        radius_ = texture("HUD/JoysticBg")->screenRect().width / 2;
    }
    GUITexture* texture(const std::string& path) { return world().findPath(path)->GetComponent<GUITexture>(); }
    glm::vec2 centre(const std::string& path) { return texture(path)->screenRect().centre(); }
    glm::vec2 axes() { return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }
    GameObject* dinosaur() { return world().findWithTag("Player"); }
    VirtualJoystick* joystick() { return world().findPath("HUD/JoysticBg")->GetComponent<VirtualJoystick>(); }
    void press(int finger, glm::vec2 at) {
        Input::queueTouch(finger, at, true);
        step();
    }
    void drag(int finger, glm::vec2 to) {
        Input::queueTouchMove(finger, to);
        step();
    }
    void lift(int finger, glm::vec2 at) {
        Input::queueTouch(finger, at, false);
        step(2);
    }

    glm::vec2 home_{0};
    float radius_ = 0;
};

struct Drag {
    int finger;        // 0: the mouse
    glm::vec2 offset;  // from the base's centre, in radii
    glm::vec2 axes;    // what the walk reads
    glm::vec2 knob;    // where the knob sits, in radii from the centre
};

TEST_F(JoystickTest, TheKnobFollowsThePressWithinTheBaseAndItsOffsetIsTheAxes) {
    const Drag drags[] = {
        {0, {0, 1}, {0, 1}, {0, 1}},                  // full forward with the mouse
        {1, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},         // half right with a finger
        {1, {0, -2}, {0, -1}, {0, -1}},               // beyond the rim: held at the rim
        {0, {-3, 4}, {-0.6f, 0.8f}, {-0.6f, 0.8f}},   // the same direction, at the rim
        {1, {0.05f, 0.05f}, {0, 0}, {0.05f, 0.05f}},  // inside the dead zone
    };
    for (const Drag& d : drags) {
        press(d.finger, home_);
        ASSERT_TRUE(joystick()->held());
        drag(d.finger, home_ + d.offset * radius_);
        const glm::vec2 at = axes();
        EXPECT_NEAR(at.x, d.axes.x, 1e-3f) << d.offset.x << "," << d.offset.y;
        EXPECT_NEAR(at.y, d.axes.y, 1e-3f) << d.offset.x << "," << d.offset.y;
        const glm::vec2 knob = (centre("HUD/JoysticMain") - home_) / radius_;
        EXPECT_NEAR(knob.x, d.knob.x, 1e-3f);
        EXPECT_NEAR(knob.y, d.knob.y, 1e-3f);
        EXPECT_EQ(centre("HUD/JoysticBg"), home_) << "a press on the base leaves it where it is";

        lift(d.finger, home_ + d.offset * radius_);
        EXPECT_FALSE(joystick()->held());
        EXPECT_EQ(axes(), glm::vec2(0));
        EXPECT_NEAR(glm::distance(centre("HUD/JoysticMain"), home_), 0, 1e-3f) << "the knob springs back";
    }
}

TEST_F(JoystickTest, APressAtTheLowerLeftBringsTheBaseUnderTheFinger) {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    const glm::vec2 at{0.25f * w, 0.4f * h};
    press(1, at);
    ASSERT_TRUE(joystick()->held());
    EXPECT_NEAR(glm::distance(centre("HUD/JoysticBg"), at), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(centre("HUD/JoysticMain"), at), 0, 1e-3f);
    EXPECT_EQ(axes(), glm::vec2(0)) << "the finger is at the centre";
    drag(1, at + glm::vec2(radius_, 0));
    EXPECT_NEAR(axes().x, 1, 1e-3f);
    lift(1, at + glm::vec2(radius_, 0));
    EXPECT_EQ(centre("HUD/JoysticBg"), home_) << "the base goes back to its place";

    // Elsewhere a press is the rest of the screen's.
    for (glm::vec2 other : {glm::vec2{0.5f * w, 0.3f * h}, glm::vec2{0.2f * w, 0.7f * h}}) {
        press(1, other);
        EXPECT_FALSE(joystick()->held()) << other.x << "," << other.y;
        lift(1, other);
    }
}

// The interface is laid out on a page scaled into the window, with margins at its sides on a
// wide window: wherever the base and knob are moved to, they are drawn there, at any size.
TEST_F(JoystickTest, AtEveryWindowSizeBaseAndKnobComeUnderTheFinger) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1280, 800}, {960, 540}, {3200, 1440}, {2400, 1080}, {720, 1280}, {1024, 768}};
    for (const Size& size : sizes) {
        Screen::setWindow(size.width, size.height);
        step(2);
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        const glm::vec2 home = centre("HUD/JoysticBg");
        const float radius = texture("HUD/JoysticBg")->screenRect().width / 2;
        ASSERT_GT(radius, 10) << at;
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        // On the base, beside its centre, in the page's margin (on a wide window) and on the page.
        const glm::vec2 presses[] = {
            home, home + glm::vec2(0.3f, -0.2f) * radius, {0.04f * w, 0.3f * h}, {0.25f * w, 0.4f * h}};
        for (glm::vec2 down : presses) {
            const std::string where = at + " pressed at " + std::to_string(down.x) + "," + std::to_string(down.y);
            const bool onBase = texture("HUD/JoysticBg")->HitTest(down);
            press(1, down);
            ASSERT_TRUE(joystick()->held()) << where;
            const glm::vec2 base = centre("HUD/JoysticBg");
            if (onBase)
                EXPECT_EQ(base, home) << where << ": a press on the base leaves it where it is";
            else
                EXPECT_NEAR(glm::distance(base, down), 0, 1) << where << ": the base comes under the finger";
            // The player pushes straight up from the base's centre, or from where the finger went down.
            const glm::vec2 to = (onBase ? home : down) + glm::vec2(0, 0.6f * radius);
            drag(1, to);
            EXPECT_NEAR(glm::distance(centre("HUD/JoysticMain"), to), 0, 1)
                << where << ": the knob is under the finger";
            EXPECT_NEAR(axes().x, 0, 1e-3f) << where << ": straight up is straight ahead";
            EXPECT_NEAR(axes().y, 0.6f, 1e-3f) << where;
            lift(1, to);
            EXPECT_NEAR(glm::distance(centre("HUD/JoysticBg"), home), 0, 1e-3f) << where;
            EXPECT_NEAR(glm::distance(centre("HUD/JoysticMain"), home), 0, 1e-3f) << where;
        }
    }
}

TEST_F(JoystickTest, OneFingerWalksTheDinosaurWhileASecondOneBites) {
    GameObject* dino = dinosaur();
    ASSERT_NE(dino, nullptr);
    auto* controller = dino->GetComponent<Controller>();
    const glm::vec3 start = dino->transform().position();
    const glm::vec3 forward = dino->transform().forward();

    press(1, home_);
    drag(1, home_ + glm::vec2(0, radius_));
    stepSeconds(0.5f);
    const float walked = glm::dot(dino->transform().position() - start, forward);
    EXPECT_GT(walked, 1.5f) << "about 5 units a second at full stick";
    EXPECT_FALSE(controller->Jumping);

    Audio::clearHistory();
    press(2, centre("HUD/AttackButn"));
    EXPECT_TRUE(controller->Jumping) << "the second finger bites";
    bool shouted = false;
    for (const PlayRecord& r : Audio::history()) shouted |= r.name == "DinoShout";
    EXPECT_TRUE(shouted);
    EXPECT_TRUE(joystick()->held());
    EXPECT_EQ(joystick()->finger(), 1);
    EXPECT_FLOAT_EQ(axes().y, 1) << "the bite takes nothing from the walk";
    lift(2, centre("HUD/AttackButn"));
    const glm::vec3 afterBite = dino->transform().position();
    stepSeconds(0.25f);
    EXPECT_GT(glm::dot(dino->transform().position() - afterBite, forward), 0.5f) << "still walking";

    lift(1, home_ + glm::vec2(0, radius_));
    const glm::vec3 stopped = dino->transform().position();
    stepSeconds(0.25f);
    EXPECT_NEAR(glm::distance(dino->transform().position(), stopped), 0, 0.05f) << "letting go stops the walk";
}

TEST_F(JoystickTest, ThePauseScreenLetsGoOfTheJoystick) {
    const glm::vec2 town{0.6f * static_cast<float>(Screen::width), 0.5f * static_cast<float>(Screen::height)};
    press(1, town);   // a finger resting on the town is the pointer
    press(2, home_);  // a second one takes the joystick
    drag(2, home_ + glm::vec2(0, radius_));
    ASSERT_EQ(joystick()->finger(), 2);
    ASSERT_FLOAT_EQ(axes().y, 1);
    lift(1, town);
    const glm::vec2 pause = centre("PauseScreen/PauseHUD");
    Input::queueTouch(1, pause, true);
    Input::queueTouch(1, pause, false);
    step(2);
    ASSERT_EQ(Time::timeScale, 0) << "paused";
    EXPECT_FALSE(joystick()->held());
    EXPECT_EQ(axes(), glm::vec2(0)) << "no walk waits behind the pause screen";
}

}  // namespace
