// The menu scene as the player meets it: first-run sound, the panels' spring timing, the
// exit dialog and the back key, the framework buttons, the camera glide, and muting.
#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frontend/MenuHandler.h"

using namespace eng;

namespace {

// Runs the menu scene in stepped time and checks where its panels stand, whether the exit dialog
// is open, what is stored and how loud the sound is. MenuShowing changes at once when a panel is
// chosen, but the panels set off later and travel on springs, so positions may be compared only
// after a wait: 2.6 s after opening, 3.1 s after a change of panel. The stored "Sound" word
// decides the master volume and the picture of the switch. "ComeFrom" is written when the main
// panel is sent in, which lets tests date that moment.
class MenuSceneTest : public fronttest::FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        // The quit request belongs to the application and not to a scene. Left over from one test,
        // it would answer for the next.
        Application::clearQuit();
    }
    MenuHandler* menu() const { return component<MenuHandler>("MenuHandler"); }
    // The dialog is hidden by scale: 0 is closed and 1 is open.
    float dialogScale() const { return object("QuitDialog")->transform().localScale().x; }
    // Drops the depth, because the handler keeps its panel positions in two dimensions.
    glm::vec2 at(const std::string& element) const {
        const glm::vec3 p = position("MenuScreen/" + element);
        return {p.x, p.y};
    }
    // Opens the menu and waits until the main panel is in place.
    void openSettled() {
        open("Menu");
        stepSeconds(2.6f);
    }
    void openSettings() {
        openSettled();
        tap("MenuScreen/Settings");
        // Covers the wait of about one second before the new panel sets off and the two seconds or
        // so of its way.
        stepSeconds(3.1f);
    }
};

constexpr float kNear = 1e-4f;

TEST_F(MenuSceneTest, FirstRunTurnsSoundOnAndHidesTheExitDialog) {
    // Starts muted, so the volume of 1 found below must have been set by the menu.
    Audio::setMasterVolume(0);
    open("Menu");
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(PlayerPrefs::GetInt("OneTimeSoundCheck"), 1);
    EXPECT_EQ(Audio::masterVolume(), 1);
    EXPECT_EQ(texture("MenuScreen/SoundSet")->texture, "frontend_btn_sound_on");
    EXPECT_EQ(dialogScale(), 0);
    EXPECT_EQ(menu()->MenuShowing, "Main");
}

TEST_F(MenuSceneTest, MainPanelMovesAtSixTenthsAndIsInPlaceAtTwoAndAHalfSeconds) {
    PlayerPrefs::SetString("ComeFrom", "LevelComplete");
    open("Menu");  // the scene's first frame is its start
    MenuHandler* m = menu();
    const std::pair<const char*, glm::vec2> panel[] = {{"Play", m->PlayPos},
                                                       {"Settings", m->SettingsPos},
                                                       {"MGamesMenu", m->MGamesMenuPos},
                                                       {"LBoardMenu", m->LBoardMenuPos},
                                                       {"AchMenu", m->AchMenuPos},
                                                       {"Title", m->TitleMenuPos}};
    const glm::vec2 parked[] = {m->PlayPrePos,       m->SettingsPrePos, m->MGamesMenuPrePos,
                                m->LBoardMenuPrePos, m->AchMenuPrePos,  m->TitleMenuPrePos};
    for (int i = 0; i < 6; ++i) {
        // If the two places were equal, the later checks would pass without any movement.
        EXPECT_NE(parked[i], panel[i].second) << panel[i].first << " must be parked off its on-screen post";
        EXPECT_EQ(at(panel[i].first), parked[i]) << panel[i].first;
    }

    // The opening frame counts as about 1/60 s, which makes 0.58 s in all. The panel is sent in at
    // 0.5 s and each element waits another 0.1 s, so the word is already stored while everything
    // still stands at its parked place.
    stepSeconds(0.57f);  // 0.58 s after the start
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "Menu") << "written when the panel is sent in at 0.5 s";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at(panel[i].first), parked[i]) << panel[i].first << " waits out its delay";

    stepSeconds(0.05f);  // 0.63 s
    for (int i = 0; i < 6; ++i) EXPECT_NE(at(panel[i].first), parked[i]) << panel[i].first << " is moving";

    stepSeconds(1.8f);  // 2.43 s: still on the way (the spring has not settled)
    // A spring can pass through its end point, so some elements may count as settled by chance. It
    // is enough that one of the six is still away; a tenth of a second later all must be in place.
    int settled = 0;
    for (int i = 0; i < 6; ++i) settled += glm::distance(at(panel[i].first), panel[i].second) < kNear;
    EXPECT_LT(settled, 6);

    stepSeconds(0.1f);  // 2.53 s
    for (int i = 0; i < 6; ++i) EXPECT_LT(glm::distance(at(panel[i].first), panel[i].second), kNear) << panel[i].first;
    EXPECT_EQ(position("MenuScreen/Play").z, 3) << "depth is left alone";
}

TEST_F(MenuSceneTest, BackKeyTogglesTheExitDialogAndItsButtonsAnswer) {
    openSettled();
    press("Escape");
    EXPECT_EQ(dialogScale(), 1);
    press("Escape");
    EXPECT_EQ(dialogScale(), 0);

    press("Escape");
    ASSERT_EQ(dialogScale(), 1);
    tap("QuitDialog/No");
    EXPECT_EQ(dialogScale(), 0);
    EXPECT_FALSE(Application::quitRequested());

    press("Escape");
    tap("QuitDialog/Yes");
    // Only the request is recorded, so the test runs on after it.
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MenuSceneTest, ButtonActionsIgnoresOtherWords) {
    openSettled();
    // The dialog has to be open first, or a word that closed it would go unnoticed. Words must
    // match exactly, case included: "yes" does not quit and "NO" does not close.
    press("Escape");
    for (const char* word : {"yes", "", "Maybe", "NO"}) {
        menu()->ButtonActions(word);
        EXPECT_EQ(dialogScale(), 1) << word;
    }
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(MenuSceneTest, BackKeyOnTheSettingsPanelReturnsToTheMainPanel) {
    openSettings();
    ASSERT_EQ(menu()->MenuShowing, "Settings");
    EXPECT_LT(glm::distance(at("SoundSet"), menu()->SoundSetPos), kNear);
    EXPECT_EQ(soundCount("Button"), 1) << "the settings button clicks";

    press("Escape");
    EXPECT_EQ(menu()->MenuShowing, "Main");
    EXPECT_EQ(dialogScale(), 0) << "no exit dialog from the settings panel";
    stepSeconds(3.1f);
    EXPECT_LT(glm::distance(at("Play"), menu()->PlayPos), kNear);
    EXPECT_LT(glm::distance(at("SoundSet"), menu()->SoundSetPrePos), kNear);
}

TEST_F(MenuSceneTest, HomeButtonBringsTheMainPanelBackAndStoresComeFrom) {
    openSettings();
    // Opening the menu has already stored "Menu". Another word in its place makes the next write
    // visible, and the waits of 0.9 s and 0.2 s pin it to about one second after the tap.
    PlayerPrefs::SetString("ComeFrom", "LevelComplete");
    tap("MenuScreen/HomeSet");
    EXPECT_EQ(menu()->MenuShowing, "Main");
    // One click for the settings button and one for the home button.
    EXPECT_EQ(soundCount("Button"), 2);
    stepSeconds(0.9f);
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "LevelComplete") << "the main panel is still due";
    stepSeconds(0.2f);
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "Menu");
    stepSeconds(2.0f);
    EXPECT_LT(glm::distance(at("Play"), menu()->PlayPos), kNear);
    EXPECT_LT(glm::distance(at("HomeSet"), menu()->HomeSetPrePos), kNear);
}

TEST_F(MenuSceneTest, QuickBackAndForthNeverShowsBothPanels) {
    openSettled();
    tap("MenuScreen/Settings");
    stepSeconds(0.5f);
    // The settings panel is due about a second after the tap, so at 0.5 s it is still pending and
    // has to be cancelled. The four seconds that follow are long enough for it to have arrived
    // otherwise.
    press("Escape");  // before the settings panel set off
    stepSeconds(4);
    EXPECT_EQ(menu()->MenuShowing, "Main");
    EXPECT_LT(glm::distance(at("Play"), menu()->PlayPos), kNear);
    EXPECT_LT(glm::distance(at("LogoSet"), menu()->LogoSetPrePos), kNear) << "the cancelled settings panel stays out";
}

TEST_F(MenuSceneTest, ButtonsReachTheFrameworkAndPlayOpensTheShowroom) {
    // Has to exist before the scene opens, because the menu asks for both advertisements as it
    // starts.
    addPluginManager();
    open("Menu");
    EXPECT_EQ(pluginCount("RequestInterstitial"), 1);
    EXPECT_EQ(pluginCount("RequestRewardedVideoAd"), 1);
    stepSeconds(2.6f);
    tap("MenuScreen/LBoardMenu");
    tap("MenuScreen/AchMenu");
    tap("MenuScreen/MGamesMenu");
    EXPECT_EQ(pluginCount("ShowLeaderboard"), 1);
    EXPECT_EQ(pluginCount("ShowAcheivments"), 1);
    EXPECT_EQ(pluginCount("MoreGames"), 1);
    tap("MenuScreen/Play");
    EXPECT_EQ(scene(), "CrocSelection");
    // The count runs over all four taps, so the three framework buttons are silent too.
    EXPECT_EQ(soundCount("Button"), 0) << "play makes no click";
}

TEST_F(MenuSceneTest, WithoutPluginManagerTheMenuGoesOn) {
    // No plugin manager is added here; the taps must pass without a receiver and leave the scene
    // open.
    openSettled();
    tap("MenuScreen/LBoardMenu");
    tap("MenuScreen/AchMenu");
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(MenuSceneTest, CameraGlidesTowardsEachPanelsPostWithoutJumping) {
    open("Menu");
    GameObject* cam = object("Main Camera");
    const glm::vec3 mainPost = position("CamPosMain");
    const glm::vec3 setPost = position("CamPosSet");
    float last = glm::distance(cam->transform().position(), mainPost);
    ASSERT_GT(last, 1) << "the camera starts away from its post and glides in";
    for (int f = 0; f < 200; ++f) {
        step();
        const float now = glm::distance(cam->transform().position(), mainPost);
        // Each frame covers 1/60 of the distance left: from 6 units, 5.9 remain. Comparing with
        // the last measured distance keeps rounding errors from adding up over 200 frames.
        EXPECT_NEAR(now, last * (1 - 1.0f / 60), 1e-3f) << "frame " << f;
        last = now;
    }
    tap("MenuScreen/Settings");
    const float before = glm::distance(cam->transform().position(), setPost);
    stepSeconds(1);
    // Sixty such frames leave (59/60)^60, about 0.365 of the way. The tolerance is wider because
    // the whole second is checked at once.
    EXPECT_NEAR(glm::distance(cam->transform().position(), setPost), before * std::pow(1 - 1.0f / 60, 60), 1e-2f)
        << "about 63 % of the way in a second";
}

TEST_F(MenuSceneTest, SoundSwitchOnTheSettingsPanel) {
    openSettings();
    tap("MenuScreen/SoundSet");
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "Off");
    EXPECT_EQ(Audio::masterVolume(), 0);
    EXPECT_EQ(texture("MenuScreen/SoundSet")->texture, "frontend_btn_sound_off");
    tap("MenuScreen/SoundSet");
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(Audio::masterVolume(), 1);
}

TEST_F(MenuSceneTest, AnyOtherStoredWordMutesUntilTheNextTap) {
    // Marks the first run as done, otherwise the menu would replace the stored word by "On". The
    // lower-case "off" is neither of the two known words: it mutes, and the next tap turns it into
    // "On".
    PlayerPrefs::SetInt("OneTimeSoundCheck", 1);
    PlayerPrefs::SetString("Sound", "off");
    open("Menu");
    EXPECT_EQ(Audio::masterVolume(), 0);
    EXPECT_EQ(texture("MenuScreen/SoundSet")->texture, "frontend_btn_sound_off");
    stepSeconds(2.6f);
    tap("MenuScreen/Settings");
    stepSeconds(3.1f);
    tap("MenuScreen/SoundSet");
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(Audio::masterVolume(), 1);
}

TEST_F(MenuSceneTest, MutingInTheMenuKeepsALevelSilent) {
    openSettings();
    tap("MenuScreen/SoundSet");
    ASSERT_EQ(Audio::masterVolume(), 0);
    PlayerPrefs::SetInt("Level", 1);
    open("level1");
    // Drops the clicks made in the menu, so the loop below sees just the sounds of the level.
    Audio::clearHistory();
    tap("MissionPanel/missionclose");  // clicks, and the countdown starts
    stepSeconds(3);
    EXPECT_EQ(Audio::masterVolume(), 0);
    // Without at least one recorded sound the loop would prove nothing.
    ASSERT_GT(soundCount("Button"), 0);
    for (const PlayRecord& r : Audio::history()) EXPECT_EQ(r.masterVolume, 0) << r.name;

    // A new run reads the stored choice again in its menu.
    restart();
    // Turned up by hand, so the silence found after opening must come from the stored word.
    Audio::setMasterVolume(1);
    open("Menu");
    EXPECT_EQ(Audio::masterVolume(), 0);
}

}  // namespace
