// The real town scenes, played in-process with the player's own input: the joystick axes to
// walk and turn, taps on the panels and the pause button.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "game/level/GameManager.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class RealLevelScenesTest : public test::EngineFixture {
protected:
    void startLevel(int level) {
        // The level has to be stored before the scene loads, because several levels share a town
        // and the scene takes its time limit from this number. Odd levels play in level1 and even
        // ones in level2, so 7 loads level1 and 14 loads level2.
        PlayerPrefs::SetInt("Level", level);
        loadScene(level % 2 ? "level1" : "level2");
        step(2);
    }
    void tap(const std::string& path) {
        auto* e = world().findPath(path)->GetComponent<GUITexture>();
        // A fatal check in a helper leaves only the helper, so the calling test would still run on
        // after this failure.
        ASSERT_NE(e, nullptr) << path;
        const glm::vec2 c = e->screenRect().centre();
        // Press and release are both queued before the single step, so one frame sees the whole
        // tap.
        Input::queuePointer(c, true);
        Input::queuePointer(c, false);
        step(1);
    }
    GameObject* dinosaur() { return world().findWithTag("Player"); }
    std::string timeText() { return world().findPath("HUD/Time_Text")->GetComponent<GUIText>()->text; }

    // Walks into the nearest prop with one of `tags` until the count goes up.
    bool destroyNearest(const std::vector<const char*>& tags, const int& counter, int maxFrames) {
        // The counter is a reference to the game's own static count, so the loop sees it rise
        // while the steps run. Each round steps 5 frames and adds 5 to f, which keeps maxFrames a
        // number of frames.
        const int start = counter;
        for (int f = 0; f < maxFrames && counter == start; f += 5) {
            // Looked up again in every round, together with the nearest prop, because a step can
            // remove either of them.
            GameObject* me = dinosaur();
            if (!me) {
                ADD_FAILURE() << "no dinosaur at frame " << f;
                return false;
            }
            const glm::vec3 p = me->transform().position();
            GameObject* best = nullptr;
            float bestDistance = 1e9f;
            for (const char* tag : tags)
                for (GameObject* o : world().findAllWithTag(tag)) {
                    const glm::vec3 d = o->transform().position() - p;
                    // Distance on the ground only, so a prop whose origin sits higher or lower is
                    // not taken for a farther one.
                    const float distance = std::hypot(d.x, d.z);
                    if (distance < bestDistance) bestDistance = distance, best = o;
                }
            if (!best) {
                ADD_FAILURE() << "no prop left with the tag";
                return false;
            }
            const glm::vec3 d = best->transform().position() - p;
            // The heading is measured from +z towards +x, as the yaw is: a prop straight along +x
            // gives 90 degrees. The loops below bring the difference into -180 to 180, so a
            // heading of 10 against a yaw of 350 gives -340 and then 20, the short way round.
            float diff = glm::degrees(std::atan2(d.x, d.z)) - me->transform().eulerAngles().y;
            while (diff > 180) diff -= 360;
            while (diff < -180) diff += 360;
            // Very close to the prop the heading swings widely with each small move, so below 1.5
            // units the dinosaur simply walks on.
            const bool aligned = std::abs(diff) < 12 || bestDistance < 1.5f;
            Input::SetVirtualAxis("Horizontal", aligned ? 0.0f : (diff > 0 ? 1.0f : -1.0f));
            // Walks at full speed once aligned. While turning it creeps forward only if the prop
            // is more than 6 units away; nearer than that it turns on the spot, so that it does
            // not circle round the prop.
            Input::SetVirtualAxis("Vertical", aligned ? 1.0f : (bestDistance > 6 ? 0.3f : 0.0f));
            step(5);
        }
        Input::ClearVirtualAxis("Horizontal");
        Input::ClearVirtualAxis("Vertical");
        return counter > start;
    }
};

TEST_F(RealLevelScenesTest, LevelOneIsWonInMapleHillByWalkingIntoOneTargetOfEachKind) {
    PlayerPrefs::SetInt("totalscore", 300);
    startLevel(1);
    EXPECT_EQ(Time::timeScale, 0) << "frozen behind the mission panel";
    tap("MissionPanel/missionclose");
    EXPECT_EQ(Time::timeScale, 1);
    step(1);  // the timer starts with this frame
    EXPECT_EQ(timeText(), "00:59") << "the first pass of level 1's minute";
    EXPECT_EQ(GameManager::LevelTarget, 4);
    // One of each kind; a kind met on the way (a car bumped while walking) needs no trip.
    const std::pair<std::vector<const char*>, int*> kinds[] = {
        {{"Tree"}, &GameManager::target1Destroyed},
        {{"PoleMe"}, &GameManager::target2Destroyed},
        {{"Enemy"}, &GameManager::target3Destroyed},
        {{"ParkingCars", "carhit"}, &GameManager::target4Destroyed},
    };
    for (const auto& [tags, count] : kinds) {
        if (*count >= 1) continue;
        // 60 * 20 frames give each kind 20 seconds of game time.
        ASSERT_TRUE(destroyNearest(tags, *count, 60 * 20));
    }
    EXPECT_TRUE(GameManager::LevelCompleted);
    EXPECT_EQ(world().sceneName(), "level1");
    const int score = PlayerPrefs::GetInt("LevelScore");
    // A lower bound, since props bumped on the way add points of their own. The exact score is
    // kept for the check of the total below.
    EXPECT_GE(score, 100 + 500 + 500 + 500);
    stepSeconds(1.1f);
    ASSERT_EQ(world().sceneName(), "LevelComplete") << "one second after the last target";
    step(2);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 300 + score);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 2);
}

TEST_F(RealLevelScenesTest, TheMissionPanelAndTheClockShowTheLevelsTimeBeforePlay) {
    const std::pair<int, const char*> limits[] = {{1, "01:00"}, {2, "01:40"}, {7, "03:00"}, {14, "05:00"}};
    for (const auto& [level, shown] : limits) {
        startLevel(level);
        ASSERT_EQ(Time::timeScale, 0) << "level " << level;
        auto* panelTime = world().findPath("MissionPanel/timetext")->GetComponent<GUIText>();
        EXPECT_EQ(timeText(), shown) << "level " << level;
        EXPECT_EQ(panelTime->text, shown) << "level " << level;
        EXPECT_TRUE(panelTime->shown()) << "level " << level;
        // Frames pass while the time scale is 0, so a clock that ignored the freeze would show two
        // seconds less.
        stepSeconds(2);
        EXPECT_EQ(timeText(), shown) << "the clock stands still behind the panel";
        tap("MissionPanel/missionclose");
        EXPECT_FALSE(panelTime->shown()) << "it leaves with the panel";
    }
}

TEST_F(RealLevelScenesTest, LevelTwoInPalmBayIsLostWhenTimeRunsOut) {
    startLevel(2);
    tap("MissionPanel/missionclose");
    // Stand still: the clock runs down, the dinosaur plays its death clip, and the failed
    // screen follows 2.5 s later.
    Animation* dying = nullptr;
    // The limit of 400 s lies well beyond the level's 01:40 and only keeps a clock that never runs
    // out from hanging the test.
    for (int f = 0; f < 60 * 400 && !dying; ++f) {
        step(1);
        if (GameObject* model = world().findWithTag("DinoDie"))
            if (auto* a = model->GetComponent<Animation>(); a && a->IsPlaying("die")) dying = a;
    }
    ASSERT_NE(dying, nullptr) << "the death clip never played";
    EXPECT_EQ(timeText(), "00:00");
    // Checks both sides of the 2.5 s delay: after 2.4 s the town is still loaded, after 2.6 s the
    // failed screen is.
    stepSeconds(2.4f);
    EXPECT_EQ(world().sceneName(), "level2");
    stepSeconds(0.2f);
    EXPECT_EQ(world().sceneName(), "LevelFail");
}

TEST_F(RealLevelScenesTest, PauseFreezesAndResumeGoesOnInBothTowns) {
    for (int level : {1, 2}) {
        startLevel(level);
        tap("MissionPanel/missionclose");
        step(30);
        const std::string before = timeText();
        tap("PauseScreen/PauseHUD");
        EXPECT_EQ(Time::timeScale, 0) << level;
        EXPECT_TRUE(world().findPath("PauseScreen/Resume")->GetComponent<GUITexture>()->shown()) << level;
        step(120);
        EXPECT_EQ(timeText(), before) << "the clock stands still while paused";
        tap("PauseScreen/Resume");
        EXPECT_EQ(Time::timeScale, 1) << level;
        // Both levels run inside one test, so the game's static state has to be reset by hand
        // before the next one loads.
        Registry::instance().resetStatics();
    }
}

}  // namespace
