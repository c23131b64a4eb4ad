// The dinosaur's own moves (speed, turning, bites, keeping upright, idle, step sounds) and
// the follow camera that shows the chosen one.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/anim/Animation.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/Controller.h"
#include "game/level/SmooothCamera.h"
#include "game/level/TimeManager.h"
#include "game/progress/FrontEndChoices.h"

using namespace eng;

namespace {

// Each test calls loadLevel, startPlay and then openLane, so that distances, angles and sound
// counts start from a known place and an empty sound list.
class DinosaurTest : public gametest::LevelSceneFixture {
protected:
    // Counts exact name matches among the sounds recorded since the last clearSounds, so a test
    // must clear before the stretch it measures.
    int heard(const std::string& name) const {
        const auto all = sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
    Controller* controller() const { return dinosaur()->GetComponent<Controller>(); }
    // The step comes before the clearing, so that a sound set off by that first frame in the lane
    // is not counted by the test.
    void openLane() {
        placeDinosaur(-90, 0);  // nothing stands in this lane
        step();
        clearSounds();
    }
};

TEST_F(DinosaurTest, FullStickWalksFiveUnitsASecond) {
    loadLevel(2);
    startPlay();
    openLane();
    const glm::vec3 start = dinosaur()->transform().position();
    // A frame is 1/60 s, so 60 frames are one second and the distance in units equals the speed.
    walk(1, 60);
    const glm::vec3 end = dinosaur()->transform().position();
    EXPECT_NEAR(end.z - start.z, 5, 0.15f);
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    // The same second in reverse has to bring the dinosaur back to its start, which shows that
    // both directions run at one speed.
    walk(-1, 60);
    EXPECT_NEAR(dinosaur()->transform().position().z, start.z, 0.2f) << "backwards too";
    EXPECT_EQ(controller()->MoveSpeed, 5);
}

TEST_F(DinosaurTest, TheStickTurnsFortyDegreesASecond) {
    loadLevel(2);
    startPlay();
    openLane();
    Input::SetVirtualAxis("Horizontal", 1);
    step(60);
    // A virtual axis holds its value until it is cleared; left set, it would keep turning the
    // dinosaur while the Left key is tested.
    Input::ClearVirtualAxis("Horizontal");
    EXPECT_NEAR(dinosaur()->transform().eulerAngles().y, 40, 0.5f);
    Input::queueKey("Left", true);
    step(30);
    Input::queueKey("Left", false);
    step();
    // Half a second of Left at 40 degrees a second takes 20 off the 40 reached before.
    EXPECT_NEAR(dinosaur()->transform().eulerAngles().y, 20, 1.0f);
}

TEST_F(DinosaurTest, StepSoundsRepeatEverySeventyThreeHundredths) {
    loadLevel(2);
    startPlay();
    openLane();
    walk(1, 100);  // 1.67 s: a step at the start and one each time the last has ended, 0.73 s on
    // Steps fall at about 0, 0.73 and 1.46 s; the fourth would come at 2.19 s, after the walk has
    // ended.
    EXPECT_EQ(heard("DinoStep"), 3);
}

TEST_F(DinosaurTest, SpaceBitesEveryTimeTheAttackButtonOncePerTwoSeconds) {
    loadLevel(2);
    startPlay();
    openLane();
    // The presses are 11 frames apart, about 0.18 s, so the second lands while the first bite is
    // still running and has to sound all the same.
    for (int i = 0; i < 2; ++i) {
        Input::queueKey("Space", true);
        step();
        Input::queueKey("Space", false);
        step(10);
    }
    EXPECT_EQ(heard("DinoShout"), 2);
    EXPECT_TRUE(controller()->Jumping);
    step(120);
    EXPECT_FALSE(controller()->Jumping);

    clearSounds();
    tap(texture("AttackButn"));
    step(10);
    tap(texture("AttackButn"));
    EXPECT_EQ(heard("DinoShout"), 1) << "the second touch came while the bite was running";
    step(120);
    tap(texture("AttackButn"));
    // The count runs from the last clearSounds: the first and third touches sounded, the second
    // did not.
    EXPECT_EQ(heard("DinoShout"), 2);
    auto* anim = object("Croc1/Model")->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->state("bite")->speed, 0.5f);
}

// Angles are in degrees, with yaw in y and roll in z. `straightened` tells whether the next frame
// should level the dinosaur.
struct TiltCase {
    glm::vec3 euler;
    bool straightened;
};

class KeepUprightTest : public DinosaurTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(KeepUprightTest, ARollAboveFiveDegreesIsUndoneNextFrame) {
    loadLevel(2);
    startPlay();
    openLane();
    dinosaur()->transform().setEulerAngles(GetParam().euler);
    step();
    const glm::vec3 e = dinosaur()->transform().eulerAngles();
    // Levelling clears pitch and roll together but keeps the heading.
    if (GetParam().straightened) {
        EXPECT_NEAR(e.x, 0, 1e-2f);
        EXPECT_NEAR(e.z, 0, 1e-2f);
        EXPECT_NEAR(e.y, GetParam().euler.y, 0.5f);
    } else {
        EXPECT_NEAR(e.z, GetParam().euler.z, 0.5f);
    }
}

// A roll of 359 is only one degree off upright, but the comparison is with the plain 0 to 360
// reading, so it counts as above five and is undone. A roll of 3 is left alone.
INSTANTIATE_TEST_SUITE_P(Rolls, KeepUprightTest,
                         ::testing::Values(TiltCase{{10, 30, 6}, true}, TiltCase{{0, 90, 359}, true},
                                           TiltCase{{0, 45, 3}, false}));

TEST_F(DinosaurTest, IdleWaitsForTheClock) {
    loadLevel(2);
    startPlay();
    openLane();
    auto* anim = object("Croc1/Model")->GetComponent<Animation>();
    // Walking first makes "run" the current clip, so the checks below can tell whether idle has
    // replaced it.
    walk(1, 30);
    TimeManager::guiTime = 0.05f;
    PlayerPrefs::SetString("HelpShowing", "true");  // keeps the clock where it was put
    step(60);
    EXPECT_EQ(anim->current(), "run") << "no idle below 0.1 s on the clock";
    TimeManager::guiTime = 50;
    PlayerPrefs::SetString("HelpShowing", "");
    step(60);
    EXPECT_EQ(anim->current(), "idle");
}

// ------------------------------------------------------------------ camera

class CameraTest : public gametest::LevelSceneFixture {};

TEST_F(CameraTest, WithNoDinosaurChosenTheCameraShowsTheFirst) {
    loadLevel(2);
    step();
    EXPECT_TRUE(object("Croc1")->activeSelf());
    EXPECT_FALSE(object("Croc2")->activeSelf());
    auto* cam = object("Main Camera")->GetComponent<SmooothCamera>();
    EXPECT_EQ(cam->selectedCroc, "Croc1");
    EXPECT_EQ(cam->target.get(), object("Croc1/CamLookAt"));
}

TEST_F(CameraTest, TheChosenDinosaurIsShownAndFollowed) {
    FrontEndChoices::SelectedCroc = "Croc2";
    loadLevel(2);
    startPlay();
    EXPECT_FALSE(object("Croc1")->activeSelf());
    EXPECT_TRUE(object("Croc2")->activeSelf());
    EXPECT_EQ(dinosaur(), object("Croc2"));
    placeDinosaur(-90, 0);
    // Ten seconds let the camera's smoothing settle; measured sooner, its distance and height
    // could still be on the way.
    step(600);
    const glm::vec3 look = object("Croc2/CamLookAt")->transform().position();
    const glm::vec3 cam = object("Main Camera")->transform().position();
    EXPECT_NEAR(cam.x, look.x, 0.05f);
    EXPECT_NEAR(look.z - cam.z, 10, 0.05f) << "distance behind";
    EXPECT_NEAR(cam.y - look.y, 5, 0.05f) << "height above";
}

// A name that matches no dinosaur does not fall back to the first one, unlike having no choice at
// all.
TEST_F(CameraTest, AnUnknownChoiceShowsNoDinosaur) {
    FrontEndChoices::SelectedCroc = "Croc9";
    loadLevel(2);
    step();
    EXPECT_FALSE(object("Croc1")->activeSelf());
    EXPECT_FALSE(object("Croc2")->activeSelf());
}

TEST_F(CameraTest, TurningLeftSwingsTheCameraTheShortWay) {
    loadLevel(2);
    startPlay();
    placeDinosaur(-90, 0);
    step(600);
    const float before = object("Main Camera")->transform().eulerAngles().y;
    EXPECT_NEAR(std::fmod(before + 360, 360), 0, 0.1f);
    // A yaw of 270 is a quarter turn to the left of 0; the long way round would be 270 degrees to
    // the right.
    placeDinosaur(-90, 0, 270);
    step();
    const float after = object("Main Camera")->transform().eulerAngles().y;
    // 3 x 1/60 of the 90 degrees left: 4.5 degrees, so the yaw reads 355.5.
    EXPECT_NEAR(after, 355.5f, 0.2f);
}

// The difference is brought to the short way first, then scaled by a factor held to at most 1.
// From 10 to 350 is -20, half of it gives 0; from 0 to 270 is -90, a tenth gives -9. The result is
// not wrapped, so callers can get 360 or a negative angle.
TEST(SmooothCameraAngles, LerpAngleTakesTheShortWayRound) {
    EXPECT_FLOAT_EQ(SmooothCamera::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(SmooothCamera::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(SmooothCamera::LerpAngle(0, 90, 2), 90);
    EXPECT_FLOAT_EQ(SmooothCamera::LerpAngle(0, 270, 0.1f), -9);
}

}  // namespace
