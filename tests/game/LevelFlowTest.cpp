// A level from start to end on the test town: winning by one prop of each target kind,
// extra props of a met kind, losing by time, the time display, and bad stored values.
#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/GameManager.h"
#include "game/level/TimeManager.h"

using namespace eng;

namespace {

// Plays levels through the shared level fixture. Lanes are x positions in the test town, each with
// its prop ahead of z = 0.
class LevelFlowTest : public gametest::LevelSceneFixture {
protected:
    // Walks from the start of a lane until the named prop has been pushed.
    void hit(const char* name, float lane) {
        // Held as a Ref rather than a plain pointer because the prop may be destroyed while it is
        // being hit; the loop below tests it again before each use.
        Ref<GameObject> p = prop(name, lane);
        // A fatal failure returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(p) << name;
        placeDinosaur(lane, 0);
        step();
        Input::SetVirtualAxis("Vertical", 1);
        // A prop gets its Rigidbody when it is pushed, so that component marks the hit. The limit
        // of 120 frames is 2 s of walking and ends the loop if the lane is blocked.
        for (int f = 0; f < 120 && p && !p->GetComponent<Rigidbody>(); ++f) step();
        // Released at once, so the dinosaur does not walk on by itself in the steps the test takes
        // next.
        Input::ClearVirtualAxis("Vertical");
        // A prop with its own script may already be gone.
        ASSERT_TRUE(!p || p->GetComponent<Rigidbody>()) << name << " was never reached";
    }
};

TEST_F(LevelFlowTest, LevelOneIsWonByOnePropOfEachKind) {
    loadLevel(1);
    startPlay();
    ASSERT_EQ(Time::timeScale, 1);
    // The total is the sum over the four kinds, one each in level 1.
    EXPECT_EQ(text("HUD/TotalTargetText")->text, "    / 4");

    hit("Tree", 6);
    hit("Sign", -30);
    hit("Person", 30);
    EXPECT_FALSE(GameManager::LevelCompleted);
    EXPECT_EQ(text("HUD/DestoyrdText")->text, "3");
    hit("ParkedCar", -6);
    ASSERT_TRUE(GameManager::LevelCompleted);
    // Taken right after the step in which the last prop was pushed, so it marks the moment of
    // completion to within a frame.
    const float completedAt = Time::time;
    EXPECT_EQ(text("HUD/DestoyrdText")->text, "4");
    EXPECT_EQ(text("HUD/ScoreHUD")->text, "1600");

    // 200 frames are over 3 s, well past the expected 1 s, so a scene that never changes ends in a
    // failed check and not in an endless loop.
    int frames = 0;
    while (world().sceneName() == "level1" && frames++ < 200) step();
    ASSERT_EQ(world().sceneName(), "LevelComplete");
    // The tolerance is one and a half frames, 0.025 s, since the change can only fall on a frame.
    EXPECT_NEAR(Time::time - completedAt, 1.0f, 1.5f / 60);
    step();  // the results screen starts
    EXPECT_NE(std::find(sounds().begin(), sounds().end(), "Congrats"), sounds().end());
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 1600);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 2);
    EXPECT_EQ(Time::timeScale, 1) << "the results screen runs again";
}

TEST_F(LevelFlowTest, ExtraPropsOfAMetKindAddPointsButNoProgress) {
    loadLevel(1);
    startPlay();
    hit("Tree", 6);
    hit("Tree", 54);
    EXPECT_EQ(levelScore(), 200);
    // The second tree scores its 100 points, but the counter stops at the level's target of 1 and
    // the display follows the counter.
    EXPECT_EQ(GameManager::target1Destroyed, 1);
    EXPECT_EQ(text("HUD/DestoyrdText")->text, "1");
    EXPECT_FALSE(GameManager::LevelCompleted);
}

TEST_F(LevelFlowTest, ManyPropsOfOneKindNeverCompleteWhileAnotherIsShort) {
    // The seven pushes before the sign equal the level's total of 2 + 1 + 2 + 2 = 7, yet the third
    // tree prop is surplus. This shows that completion looks at each kind and not at the sum.
    loadLevel(3);  // two trees, one sign, two people, two cars
    startPlay();
    hit("Tree", 6);
    // The gas tank counts as a tree and fills the second place; the tree after it is the extra
    // one.
    hit("Gas_Tank", 42);
    hit("Tree", 54);
    hit("Person", 30);
    hit("ScriptedPerson", 60);
    hit("ParkedCar", -6);
    hit("TaxiCar", 18);
    EXPECT_EQ(GameManager::target1Destroyed, 2);
    EXPECT_FALSE(GameManager::LevelCompleted);
    hit("Sign", -30);
    EXPECT_TRUE(GameManager::LevelCompleted);
}

TEST_F(LevelFlowTest, RunningOutOfTimePlaysTheDeathClipAndLoadsTheFailedScreen) {
    loadLevel(1);
    startPlay();
    // Earns 100 points without touching a target, so there is a score to carry over to the total
    // after the loss.
    hit("Wall", 24);
    ASSERT_EQ(levelScore(), 100);
    auto* dieAnim = object("Croc1/Model")->GetComponent<Animation>();
    ASSERT_NE(dieAnim, nullptr);
    while (TimeManager::guiTime > 0) step();
    EXPECT_EQ(text("HUD/Time_Text")->text, "00:00");
    EXPECT_EQ(PlayerPrefs::GetInt("Attack"), 0);
    // GetInt also gives 0 for a key that was never stored, so HasKey is needed to show that the 0
    // was written.
    EXPECT_TRUE(PlayerPrefs::HasKey("Attack"));
    EXPECT_TRUE(dieAnim->IsPlaying("die"));
    const float diedAt = Time::time;
    int frames = 0;
    while (world().sceneName() == "level1" && frames++ < 400) step();
    ASSERT_EQ(world().sceneName(), "LevelFail");
    // The failed screen comes 2.5 s after the clock ran out, give or take one and a half frames.
    EXPECT_NEAR(Time::time - diedAt, 2.5f, 1.5f / 60);
    step();
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 100);
}

TEST_F(LevelFlowTest, ACompletedLevelIsNotFailedWhenItsTimeRunsOut) {
    loadLevel(1);
    startPlay();
    hit("Tree", 6);
    hit("Sign", -30);
    hit("Person", 30);
    // Three frames at 60 a second, far less than the second that passes between completion and the
    // change of scene.
    TimeManager::guiTime = 0.05f;
    hit("ParkedCar", -6);
    ASSERT_TRUE(GameManager::LevelCompleted);
    int frames = 0;
    while (world().sceneName() == "level1" && frames++ < 400) step();
    EXPECT_EQ(world().sceneName(), "LevelComplete");
}

TEST_F(LevelFlowTest, TheClockShowsWholeSecondsLeft) {
    loadLevel(1);
    step();
    EXPECT_EQ(text("HUD/Time_Text")->text, "01:00") << "the level's minute, standing still behind the panels";
    startPlay();
    // The first pass takes a sixtieth off 60 s, and 59.98 is cut down to 59, not rounded.
    EXPECT_EQ(text("HUD/Time_Text")->text, "00:59");
    EXPECT_EQ(TimeManager::text, "00:59");
    TimeManager::guiTime = 60;
    // A frame of zero length redraws the text without taking anything off the time just set, so
    // exactly 60 can be seen as 01:00.
    step(1, 0);
    EXPECT_EQ(text("HUD/Time_Text")->text, "01:00");
    TimeManager::guiTime = 0.3f;
    step(1, 0);
    // Cut down again: the display reads zero while 0.3 s are still left.
    EXPECT_EQ(text("HUD/Time_Text")->text, "00:00");
}

TEST_F(LevelFlowTest, TheClockLosesOneSecondPerSecond) {
    loadLevel(2);
    startPlay();
    const float start = TimeManager::guiTime;
    step(120);
    EXPECT_NEAR(start - TimeManager::guiTime, 2.0f, 1e-3f);
    // 01:37 is 97 whole seconds. Two seconds earlier the clock stood just under 100, and just
    // under 98 is cut down to 97.
    EXPECT_EQ(text("HUD/Time_Text")->text, "01:37");
}

TEST_F(LevelFlowTest, HelpShowingFreezesTheClock) {
    loadLevel(2);
    startPlay();
    PlayerPrefs::SetString("HelpShowing", "true");
    const float frozen = TimeManager::guiTime;
    step(60);
    // Exact equality is meant: not even one of the 60 frames may take time off.
    EXPECT_EQ(TimeManager::guiTime, frozen);
}

struct BadLevel {
    int level;
};

class BadLevelTest : public gametest::LevelSceneFixture, public ::testing::WithParamInterface<int> {};

// Outside 1..15 the targets and the time of the level played before stay: all 0 targets and
// 120 s after a fresh start, so the first completion check wins the level.
TEST_P(BadLevelTest, FreshStartKeepsZeroTargetsAndTwoMinutes) {
    // With false the level's name is left unset by the fixture, so only the stored number carries
    // the bad value.
    loadLevel(GetParam(), false);
    startPlay();
    EXPECT_EQ(GameManager::LevelTarget, 0);
    // 120 s less the first frame is 119.98, shown as 119 whole seconds.
    EXPECT_EQ(text("HUD/Time_Text")->text, "01:59");
    placeDinosaur(24, 0);  // the wall: a contact followed by a completion check
    step();
    walk(1, 60);
    // Each counter at 0 already meets its target of 0, so a single check is enough.
    EXPECT_TRUE(GameManager::LevelCompleted);
}

TEST_P(BadLevelTest, AfterALostLevelTheNewLevelFailsAtOnce) {
    loadLevel(4);
    startPlay();
    while (TimeManager::guiTime > 0) step();
    // Stored directly and not through loadLevel, because only the number changes between the two
    // levels.
    PlayerPrefs::SetInt("Level", GetParam());
    loadScene("level2");
    startPlay();
    EXPECT_EQ(GameManager::target4, 1) << "level 4's targets stay";
    // The time is static and survives the load. With no limit for this level to replace it, the 0
    // of the lost level remains.
    EXPECT_EQ(TimeManager::guiTime, 0);
    // 160 frames are about 2.67 s, just past the 2.5 s between running out of time and the failed
    // screen.
    step(160);
    EXPECT_EQ(world().sceneName(), "LevelFail");
}

// Just below and just above the valid range, a negative number and a large one. All four load
// "level2", since -3 % 2 is -1 in C++ and so does not count as odd.
INSTANTIATE_TEST_SUITE_P(Levels, BadLevelTest, ::testing::Values(0, 16, -3, 1000));

TEST_F(LevelFlowTest, GarbageInTheStoreReadsAsZero) {
    PlayerPrefs::SetString("LevelScore", "lots");
    PlayerPrefs::SetString("totalscore", "many");
    loadLevel(2);
    startPlay();
    EXPECT_EQ(levelScore(), 0);
    hit("Wall", 24);
    EXPECT_EQ(levelScore(), 100);
    // Spoils the score after it had reached 100, so the results screen adds 0 to a total that also
    // reads as 0.
    PlayerPrefs::SetString("LevelScore", "garbage again");
    loadScene("LevelComplete");
    step();
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 0);
    EXPECT_EQ(text("Screen/ScoreText")->text, ": 0");
}

}  // namespace
