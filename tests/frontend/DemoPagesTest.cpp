// The framework's sample pages on their real scenes, driven through their buttons: the game
// page's 15-second count, pause, fail and play again, the menu page's calls with and without
// the framework, and the check list's calls in order.
#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/UIElement.h"
#include "frontend/demo/CheckList.h"
#include "frontend/demo/Dummy_GameManagerHandler.h"

namespace {

// Drives both sample pages. Tests that look at framework calls add the recorder first, and those
// that do not run without it.
class DemoPagesTest : public fronttest::FrontendFixture {
protected:
    Dummy_GameManagerHandler* game() { return component<Dummy_GameManagerHandler>("GamePage"); }
    // Looks at each page's own active flag and lists names in a fixed order, so comparing with a
    // one-name list proves that the other two pages are hidden.
    std::vector<std::string> shownPages() {
        std::vector<std::string> out;
        for (const char* p : {"GameCompleted_UI", "GameFailed_UI", "pausePage_UI"})
            if (object(std::string("Canvas/") + p)->activeSelf()) out.push_back(p);
        return out;
    }
    std::string timeText() { return component<eng::UIText>("Canvas/TimerBoard/Time")->text; }
};

TEST_F(DemoPagesTest, TheGamePageCompletesAtTheFirstFramePastFifteenSeconds) {
    // Comes before open() because the page makes its first two calls while opening. The recorder
    // object survives the scene load.
    addPluginManager();
    open("GameScene");
    EXPECT_EQ(pluginCalls(), (std::vector<std::string>{"SetLoadedAd(9)", "RequestInterstitial"}));
    // 0.25 s frames add up exactly: 60 of them reach 15.00 s.
    game()->StartTimer();
    step(60, 0.25f);
    EXPECT_FLOAT_EQ(game()->timeValue, 15.0f);
    EXPECT_TRUE(shownPages().empty()) << "not at exactly 15 s";
    EXPECT_EQ(timeText(), "15.00");
    // The 61st frame brings the count to 15.25 s, the first value above the limit.
    step(1, 0.25f);
    EXPECT_EQ(shownPages(), std::vector<std::string>{"GameCompleted_UI"});
    EXPECT_FALSE(game()->isTimeStart);
    EXPECT_EQ(pluginCount("ShowLevelCompletedInterstitialAd"), 1);
    step(10, 0.25f);
    // A plain EXPECT_EQ works on this float because 0.25 and its sums have exact binary forms.
    EXPECT_EQ(game()->timeValue, 15.25f) << "the count stops with the completed page";
}

TEST_F(DemoPagesTest, PauseTwiceReturnsToTheRunningCounterWithNoPageShown) {
    open("GameScene");
    step(10, 0.1f);
    tap("Canvas/Pause");
    EXPECT_EQ(eng::Time::timeScale, 0);
    EXPECT_EQ(shownPages(), std::vector<std::string>{"pausePage_UI"});
    // Taken after the tap's own frame, so it is the value the paused count has to keep.
    const float held = game()->timeValue;
    step(30, 0.1f);
    EXPECT_FLOAT_EQ(game()->timeValue, held) << "no frame time passes while paused";
    tap("Canvas/pausePage_UI/Board/Resume");
    EXPECT_EQ(eng::Time::timeScale, 1);
    EXPECT_TRUE(shownPages().empty());
    // The count must move again after the resume. Without this, a page that merely hid its pause
    // board would pass.
    step(5, 0.1f);
    EXPECT_GT(game()->timeValue, held);
    EXPECT_TRUE(game()->isTimeStart);
}

// About 2 s are on the counter when the game fails, so a value below 0.1 after playing again can
// only come from a reset.
TEST_F(DemoPagesTest, FailShowsTheFailedPageAndPlayAgainStartsOver) {
    addPluginManager();
    open("GameScene");
    step(20, 0.1f);
    tap("Canvas/Fail");
    EXPECT_EQ(shownPages(), std::vector<std::string>{"GameFailed_UI"});
    EXPECT_EQ(pluginCount("ShowLevelFailedInterstitialAd"), 1);
    tap("Canvas/GameFailed_UI/Board/PlayAgain");
    EXPECT_TRUE(shownPages().empty());
    EXPECT_TRUE(game()->isTimeStart);
    EXPECT_LT(game()->timeValue, 0.1f);
    // One request from opening the page and one from playing again.
    EXPECT_EQ(pluginCount("RequestInterstitial"), 2);
    tap("Canvas/Home");
    ASSERT_TRUE(stepUntilScene("MenuScene"));
}

// The known page is shown first, so the second call has something to hide. The two names differ
// only in their first letter's case.
TEST_F(DemoPagesTest, ShowPopupWithANameNoPageHasHidesAllPages) {
    open("GameScene");
    game()->ShowPopup("pausePage_UI");
    EXPECT_EQ(shownPages(), std::vector<std::string>{"pausePage_UI"});
    game()->ShowPopup("PausePage_UI");  // names compare exactly
    EXPECT_TRUE(shownPages().empty());
}

TEST_F(DemoPagesTest, TheMenuPageCallsTheFrameworkThroughItsButtons) {
    addPluginManager();
    open("MenuScene");
    EXPECT_EQ(pluginCalls(),
              (std::vector<std::string>{"RequestRewardedVideoAd", "SetReachedPage(0)", "GoogleSignInOnStart"}));
    // Drops the calls made on opening, so the next comparison holds only what the buttons caused.
    pluginCalls().clear();
    for (const char* button : {"RewardedVideo", "Share", "SharePopup", "RatePopup", "SignOut"})
        tap(std::string("Canvas/Board/") + button);
    // The whole list is compared, so order, arguments and any extra call count. NativeShare
    // appears without a number because the recorder leaves its argument out.
    EXPECT_EQ(pluginCalls(), (std::vector<std::string>{"ShowRewardedVideoAd(1)", "NativeShare", "ShowSharePopUp(5)",
                                                       "ShowRatePopUp(3)", "SignOut"}));
    tap("Canvas/Board/Play");
    ASSERT_TRUE(stepUntilScene("GameScene"));
}

// No PluginManager object exists here, so the pages' calls have no receiver. The taps must neither
// fail nor change the scene.
TEST_F(DemoPagesTest, WithoutTheFrameworkTheMenuPageButtonsDoNothing) {
    open("MenuScene");
    for (const char* button : {"RewardedVideo", "Share", "SharePopup", "RatePopup", "SignOut"})
        tap(std::string("Canvas/Board/") + button);
    step(5);
    EXPECT_EQ(scene(), "MenuScene");
    EXPECT_TRUE(pluginCalls().empty());
}

TEST_F(DemoPagesTest, TheCheckListCallsEachServiceInOrderAndAnUnservedCallStopsNothing) {
    addPluginManager();
    open("MenuScene");
    pluginCalls().clear();
    // The check list makes its calls by itself once a frame runs, and needs no button.
    world().createObject("Checks")->AddComponent<CheckList>();
    step();
    // ShowPauseToHomeInterstitalAd reaches no service here; the calls after it still go out.
    EXPECT_EQ(pluginCalls(), (std::vector<std::string>{"RequestInterstitial", "ShowLevelCompletedInterstitialAd",
                                                       "ShowLevelFailedInterstitialAd", "ShowRewardedVideoAd(1)",
                                                       "FacebookLogin(0)", "FacebookLogin(2)", "SetReachedPage(1)"}));
}

}  // namespace

namespace {

// Only the parent gets the component. The child has to survive through its parent, and the missing
// play button shows that the old scene really was unloaded.
TEST_F(DemoPagesTest, DontDestroyKeepsItsObjectAndChildrenAcrossLoads) {
    open("MenuScene");
    eng::GameObject* kept = world().createObject("Kept");
    world().createObject("Child", kept);
    kept->AddComponent("DontDestroy");
    step();
    open("GameScene");
    EXPECT_NE(world().findPath("Kept/Child"), nullptr);
    EXPECT_EQ(world().findPath("Canvas/Board/Play"), nullptr) << "the menu page itself is gone";
}

}  // namespace
