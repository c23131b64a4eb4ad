// The panels before play (help panel of level 1, mission panel of every level) and the
// pause screen: freezing, resuming, restarting, going home, and when the pause button is ignored.
#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/Controller.h"
#include "game/level/GameManager.h"
#include "game/level/TimeManager.h"
#include "game/progress/FrontEndChoices.h"

using namespace eng;

namespace {

// Base for the panel tests and, through PauseTest, the pause tests. Tests that look at the panels
// call step() after loadLevel() first, since loading alone runs no frame and the scene starts only
// in the next one.
class PanelsTest : public gametest::LevelSceneFixture {
protected:
    // Looks the path up as a texture, then as a text, because the HUD mixes both: the panels are
    // textures while "HUD/treestext" is a text. When neither lookup finds an element the answer is
    // false, so EXPECT_FALSE(shown(...)) holds for a missing element as well as for a hidden one.
    bool shown(const char* path) const {
        const ScreenElement* e = texture(path);
        if (!e) e = text(path);
        return e && e->shown();
    }
    // Reads the component's enabled flag, not the clock, so it tells running from stopped without
    // stepping time. The "GameManager" object must exist, as the result is used unchecked.
    bool timerRunning() const { return object("GameManager")->GetComponent<TimeManager>()->enabled(); }
};

TEST_F(PanelsTest, EveryLevelStartsFrozenBehindTheMissionPanel) {
    loadLevel(3);
    step();
    EXPECT_EQ(Time::timeScale, 0) << "the panel freeze wins over the level manager's start";
    EXPECT_TRUE(Controller::pausebool);
    EXPECT_TRUE(shown("HUD/mission"));
    EXPECT_TRUE(shown("HUD/missionclose"));
    EXPECT_TRUE(shown("HUD/mission_bg"));
    EXPECT_FALSE(shown("HUD/helpbg"));
    EXPECT_TRUE(shown("HUD/treestext"));
    // The targets 2 and 7 belong to level 3; loading another level above means changing them too.
    EXPECT_EQ(text("HUD/treestext")->text, "2");
    EXPECT_EQ(text("HUD/totaltext")->text, "7");
    EXPECT_FALSE(timerRunning());
    const glm::vec3 at = dinosaur()->transform().position();
    // The axis is really held for 30 frames, so a dinosaur that stays put shows the freeze at work
    // and not a lack of input.
    walk(1, 30);
    EXPECT_NEAR(glm::distance(dinosaur()->transform().position(), at), 0, 1e-3f) << "nothing moves while frozen";

    tap(texture("HUD/missionclose"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Controller::pausebool);
    EXPECT_FALSE(shown("HUD/mission"));
    EXPECT_FALSE(shown("HUD/treestext"));
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(sounds().back(), "Button");
}

TEST_F(PanelsTest, LevelOneFromALevelButtonShowsTheHelpPanelFirst) {
    // Level 1 with the default second argument stores the level button's name as well, and it
    // takes both to bring up the help panel; the next test passes false and gets none.
    loadLevel(1);
    step();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(shown("HUD/helpbg"));
    EXPECT_TRUE(shown("HUD/helpclose"));
    EXPECT_FALSE(shown("HUD/mission"));
    EXPECT_FALSE(shown("HUD/treestext")) << "target numbers wait for the mission panel";

    // The close buttons share a place on screen: one tap closes only the help panel.
    tap(texture("HUD/helpclose"));
    EXPECT_FALSE(shown("HUD/helpbg"));
    EXPECT_TRUE(shown("HUD/mission"));
    EXPECT_TRUE(shown("HUD/treestext"));
    // Closing the help panel only hands over to the mission panel: time scale, pause flag and
    // timer must stay as they were until the second tap.
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(Controller::pausebool);
    EXPECT_FALSE(timerRunning());

    tap(texture("HUD/missionclose"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(timerRunning());
}

TEST_F(PanelsTest, LevelOneReachedWithoutALevelButtonHasNoHelpPanel) {
    loadLevel(1, false);
    step();
    EXPECT_FALSE(shown("HUD/helpbg"));
    EXPECT_FALSE(shown("HUD/helpclose"));
    EXPECT_TRUE(shown("HUD/mission"));
}

TEST_F(PanelsTest, APlayedLevelClearsTheWalkerFlagsOfTheController) {
    // Set before loading because these statics outlive a scene; left false, the checks below would
    // pass even if nothing cleared them.
    Controller::charmove = Controller::charmove1 = Controller::charmove2 = true;
    loadLevel(2);
    step();
    EXPECT_FALSE(Controller::charmove);
    EXPECT_FALSE(Controller::charmove1);
    EXPECT_FALSE(Controller::charmove2);
}

class PauseTest : public PanelsTest {};

TEST_F(PauseTest, PauseFreezesTheLevelAndResumeGoesOn) {
    // pluginCalls() records only what reaches the object created here, so the ad check below
    // depends on it.
    addPluginManager();
    loadLevel(2);
    startPlay();
    EXPECT_FALSE(shown("HUD/Resume"));
    step(30);
    tap(texture("HUD/PauseHUD"));
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(shown("HUD/Resume"));
    EXPECT_TRUE(shown("HUD/Restart"));
    EXPECT_TRUE(shown("HUD/HomePause"));
    EXPECT_TRUE(shown("HUD/PauseBoard"));
    EXPECT_FALSE(object("Controls")->activeSelf());
    ASSERT_FALSE(pluginCalls().empty());
    EXPECT_EQ(pluginCalls().back().method, "ShowLevelFailedInterstitialAd");

    const std::string shownTime = text("HUD/Time_Text")->text;
    const float left = TimeManager::guiTime;
    step(120);
    // Exact equality on a float is meant: 120 frozen frames, two seconds at 60 a second, may not
    // take off even a fraction.
    EXPECT_EQ(TimeManager::guiTime, left);
    EXPECT_EQ(text("HUD/Time_Text")->text, shownTime);

    tap(texture("HUD/Resume"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(shown("HUD/Resume"));
    EXPECT_TRUE(object("Controls")->activeSelf());
    step(60);
    EXPECT_LT(TimeManager::guiTime, left);
}

TEST_F(PauseTest, RestartStartsTheSameLevelAfresh) {
    loadLevel(2);
    startPlay();
    placeDinosaur(24, 0);
    step();
    walk(1, 60);
    // A score other than 0 has to exist before the restart, or the later check for 0 would prove
    // nothing.
    ASSERT_EQ(levelScore(), 100);
    tap(texture("HUD/PauseHUD"));
    tap(texture("HUD/Restart"));
    EXPECT_EQ(world().sceneName(), "level2");
    step();
    EXPECT_EQ(levelScore(), 0);
    // Every even level loads "level2", so the scene name alone could not tell level 2 from level
    // 4; the stored number does.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
    EXPECT_EQ(Time::timeScale, 0) << "behind the mission panel again";
    EXPECT_TRUE(shown("HUD/mission"));
}

TEST_F(PauseTest, HomeLeavesForTheMenu) {
    loadLevel(2);
    startPlay();
    tap(texture("HUD/PauseHUD"));
    tap(texture("HUD/HomePause"));
    EXPECT_EQ(world().sceneName(), "Menu");
    // The time scale is a static and not part of the scene, so the pause's 0 has to be undone on
    // the way out.
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(PauseTest, ThePauseButtonIsIgnoredBehindTheMissionPanel) {
    loadLevel(2);
    step();
    tap(texture("HUD/PauseHUD"));
    EXPECT_FALSE(shown("HUD/Resume"));
    // The hidden pause screen's buttons do not answer although the time scale is 0.
    tap(texture("HUD/Restart"));
    tap(texture("HUD/HomePause"));
    EXPECT_EQ(world().sceneName(), "level2");
    EXPECT_TRUE(shown("HUD/mission"));
}

TEST_F(PauseTest, ThePauseButtonIsIgnoredAfterCompletion) {
    loadLevel(2);
    startPlay();
    // Sets the flag by hand instead of playing the level through; the time scale still at 1
    // afterwards shows that the tap did not pause.
    GameManager::LevelCompleted = true;
    tap(texture("HUD/PauseHUD"));
    EXPECT_FALSE(shown("HUD/Resume"));
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(PauseTest, NextButtonLeavesAtOnceOnlyAfterCompletion) {
    loadLevel(2);
    startPlay();
    GUITexture* next = texture("HUD/NextButton");
    // Puts the button at a known place on screen for both taps, so that only the LevelCompleted
    // flag differs between the refused one and the accepted one.
    next->gameObject()->transform().setPosition({0.5f, 0.2f, 1});
    tap(next);
    EXPECT_EQ(world().sceneName(), "level2");
    GameManager::LevelCompleted = true;
    tap(next);
    EXPECT_EQ(world().sceneName(), "LevelComplete");
}

TEST_F(PanelsTest, TheHudIsLaidOutForTheScreen) {
    loadLevel(2);
    step();
    const GUITexture* bg = texture("Controls/JoysticBg");
    // Both sizes derive from the width of 1280, giving 179.2 each, so the joystick's background is
    // square.
    EXPECT_FLOAT_EQ(bg->pixelInset.z, 0.14f * 1280);
    EXPECT_FLOAT_EQ(bg->pixelInset.w, 0.14f * 1280);
    EXPECT_FLOAT_EQ(texture("HUD/CongratsBoard")->pixelInset.z, 842);
    const glm::vec3 next = texture("HUD/NextButton")->gameObject()->transform().position();
    EXPECT_EQ(next, glm::vec3(0.5f, 0.2f, 1));
    // Integer division drops the remainder: 1280 / 45 gives 28 and 1280 / 35 gives 36.
    EXPECT_EQ(text("HUD/ScoreHUD")->fontSize, 1280 / 45);
    EXPECT_EQ(text("HUD/treestext")->fontSize, 1280 / 35);
    EXPECT_FLOAT_EQ(texture("HUD/mission")->pixelInset.z, 868);
    EXPECT_FLOAT_EQ(texture("AttackButn")->pixelInset.z, 128);
    EXPECT_FALSE(object("WishBoard")->activeSelf());
}

}  // namespace
