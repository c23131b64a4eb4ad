// The level-complete and level-failed screens: banking, unlocking, the motions, the
// framework calls and the buttons.
#include <algorithm>

#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace eng;

namespace {

// Each test writes the stored values first, loads a results scene, runs frames, and then reads
// back PlayerPrefs, object positions and the recorded plugin calls. The two helpers below only
// read state, so they can be called between steps to compare before and after.
class ResultsTest : public gametest::LevelSceneFixture {
protected:
    // The values are stored before the scene loads so that the screen finds them when it starts.
    // The single step runs its first frame, and that is enough for banking and unlocking: tests
    // check both straight after this call.
    void openComplete(int level, int points, int total, int unlocked) {
        PlayerPrefs::SetInt("Level", level);
        PlayerPrefs::SetInt("LevelScore", points);
        PlayerPrefs::SetInt("totalscore", total);
        // Passing 0 writes no LevelUnlock at all, which stands for a player who has not unlocked
        // anything yet.
        if (unlocked > 0) PlayerPrefs::SetInt("LevelUnlock", unlocked);
        // Starting from 0 gives the later check for 1 its meaning: the screen itself has to set
        // time running again.
        Time::timeScale = 0;  // as the level manager leaves it
        loadScene("LevelComplete");
        step();
    }
    // Drops the depth, so two positions can be compared on the page alone. The path must name an
    // existing object, as the result is used without a check.
    glm::vec2 at(const char* path) const {
        const glm::vec3 p = object(path)->transform().position();
        return {p.x, p.y};
    }
    // Counts everything recorded so far, not just since the last step, so expected numbers in a
    // test add up.
    int calls(const std::string& method) const {
        return static_cast<int>(std::count_if(pluginCalls().begin(), pluginCalls().end(),
                                              [&](const gametest::PluginCall& c) { return c.method == method; }));
    }
};

// The new total is 5000 + 1200 = 6200, and it must be both shown and stored. Level 3 equals the
// stored unlock, so level 4 opens.
TEST_F(ResultsTest, CompletingBanksThePointsAndUnlocksTheNextLevel) {
    openComplete(3, 1200, 5000, 3);
    EXPECT_EQ(text("Screen/ScoreText")->text, ": 1200");
    EXPECT_EQ(text("Screen/totalscore")->text, ": 6200");
    EXPECT_EQ(text("Screen/scoreGui")->text, "SCORE");
    EXPECT_EQ(text("Screen/totalGui")->text, "TOTAL SCORE");
    // These are integer divisions: 1280 / 35 gives 36 and 1280 / 32 gives 40.
    EXPECT_EQ(text("Screen/scoreGui")->fontSize, 1280 / 35);
    EXPECT_EQ(text("Screen/ScoreText")->fontSize, 1280 / 32);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 6200);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 4);
    EXPECT_EQ(Time::timeScale, 1);
}

// An unlockedBefore of 0 means that no value is stored before the screen opens.
struct UnlockCase {
    int level, unlockedBefore, unlockedAfter;
};

class UnlockTest : public ResultsTest, public ::testing::WithParamInterface<UnlockCase> {};

// Points and total stay 0, so the cases differ only in the level and the unlock.
TEST_P(UnlockTest, OnlyTheHighestLevelRaisesTheUnlock) {
    openComplete(GetParam().level, 0, 0, GetParam().unlockedBefore);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), GetParam().unlockedAfter);
}

// Replaying level 2 with 6 unlocked must not lower the value. In the last case level 9 is above
// the stored 4, and the result is 9 + 1 = 10, not 4 + 1. Finishing level 15 still stores 16.
INSTANTIATE_TEST_SUITE_P(Levels, UnlockTest,
                         ::testing::Values(UnlockCase{2, 6, 6}, UnlockCase{6, 6, 7}, UnlockCase{1, 0, 2},
                                           UnlockCase{15, 15, 16}, UnlockCase{9, 4, 10}));

TEST_F(ResultsTest, TheBoardAndButtonsSlideIn) {
    openComplete(4, 100, 0, 4);
    // Taken after the first frame, so this is where the button waits, not where it ends up.
    const glm::vec2 nextStart = at("Screen/NextButton");
    // The comparison after these frames is exact because a waiting button must not move at all.
    // The end positions further down allow 0.001 for rounding in the motion.
    step(3);
    EXPECT_EQ(at("Screen/NextButton"), nextStart) << "still waiting out its 0.4 s delay";
    // With the frame in openComplete and the three above, 64 frames have run, which covers the
    // delay and the slides checked here.
    step(60);
    EXPECT_NEAR(at("Screen/Board").x, 0.16f, 1e-3f);
    EXPECT_NEAR(at("Screen/Board").y, 0.2f, 1e-3f);
    EXPECT_NEAR(at("Screen/Title").x, 0.36f, 1e-3f);
    EXPECT_NEAR(at("Screen/Replay").x, 0.525f, 1e-3f);
    EXPECT_NEAR(at("Screen/NextButton").x, 0.4f, 1e-3f);
    EXPECT_NEAR(at("Screen/NextButton").y, 0.28f, 1e-3f);
    EXPECT_NEAR(at("Screen/ScoreBoard").x, 0.41f, 1e-3f);
    EXPECT_NEAR(at("Screen/scoreGui").x, 0.32f, 1e-3f);
    EXPECT_NEAR(at("Screen/scoreGui").y, 0.5f, 1e-3f) << "caption keeps its height";
    // Level 4 is not the last one, so the win title must stay hidden; the next test covers level
    // 15.
    EXPECT_FALSE(texture("Screen/GameWin")->shown());
    EXPECT_FLOAT_EQ(texture("Screen/Board")->pixelInset.z, 868);
    EXPECT_FLOAT_EQ(texture("Screen/Home")->pixelInset.z, 260);
}

// GameWin ends at 0.36 across, where Title ends after other levels. Title and NextButton must keep
// their starting positions exactly, even after the frames in which they would otherwise have slid
// in.
TEST_F(ResultsTest, AfterTheLastLevelTheWinTitleShowsAndThereIsNoNextLevel) {
    openComplete(15, 0, 0, 15);
    const glm::vec2 nextStart = at("Screen/NextButton");
    const glm::vec2 titleStart = at("Screen/Title");
    step(60);
    EXPECT_TRUE(texture("Screen/GameWin")->shown());
    EXPECT_NEAR(at("Screen/GameWin").x, 0.36f, 1e-3f);
    EXPECT_EQ(at("Screen/Title"), titleStart);
    EXPECT_EQ(at("Screen/NextButton"), nextStart);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 16);
}

TEST_F(ResultsTest, TheFrameworkIsAskedForTheAdvertAndTheLeaderboard) {
    // The manager has to exist before the screen opens, since the first leaderboard call is
    // expected within the first frame.
    addPluginManager();
    openComplete(5, 700, 300, 5);
    EXPECT_EQ(calls("PushScoreToLeaderboard"), 1);
    // The score sent is the new total, 300 + 700, not the 700 points of this level.
    EXPECT_EQ(pluginCalls().front().arg, 1000);
    EXPECT_EQ(calls("ShowLevelCompletedInterstitialAd"), 0);
    // The advert is asked for only after a wait. The leaderboard count of 2 includes the call from
    // the first frame, so one more came during these steps.
    step(24);
    EXPECT_EQ(calls("ShowLevelCompletedInterstitialAd"), 1);
    EXPECT_EQ(calls("PushScoreToLeaderboard"), 2);
}

// No plugin manager is added here. Sixty frames run past the point where the advert would be
// requested, so the delayed call is covered as well as the first one.
TEST_F(ResultsTest, WithoutTheFrameworkTheScreenStillWorks) {
    openComplete(5, 700, 300, 5);
    step(60);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 1000);
}

TEST_F(ResultsTest, NextLevelGoesToTheDinosaurSelectionWithTheNextLevel) {
    openComplete(7, 0, 0, 7);
    step(60);
    // Forgets what played while the screen came in, so the list can be compared with exactly one
    // click.
    clearSounds();
    tap(texture("Screen/NextButton"));
    EXPECT_EQ(world().sceneName(), "CrocSelection");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 8);
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "LevelComplete");
    EXPECT_EQ(sounds(), std::vector<std::string>{"Button"});
}

TEST_F(ResultsTest, ReplayChangesNothing) {
    openComplete(7, 0, 0, 9);
    // Written after the screen has opened, so a change by the Replay button would show. NextButton
    // stores "LevelComplete" under the same key.
    PlayerPrefs::SetString("ComeFrom", "Menu");
    step(60);
    tap(texture("Screen/Replay"));
    EXPECT_EQ(world().sceneName(), "CrocSelection");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "Menu");
}

// Home comes last because it leaves the scene, and the other buttons go with it.
TEST_F(ResultsTest, HomeMoreGamesAndShare) {
    addPluginManager();
    openComplete(7, 0, 0, 7);
    step(60);
    tap(texture("Screen/MGames"));
    EXPECT_EQ(calls("MoreGames"), 1);
    tap(texture("Screen/Share"));
    // Stops the test if no share was recorded, so the argument below is not read from some other
    // call.
    ASSERT_EQ(calls("NativeShare"), 1);
    EXPECT_EQ(pluginCalls().back().arg, 0) << "the Facebook target";
    tap(texture("Screen/Home"));
    EXPECT_EQ(world().sceneName(), "Menu");
}

// ------------------------------------------------------------------ failed screen

class FailTest : public ResultsTest {
protected:
    // Unlike openComplete, this leaves LevelUnlock and the time scale alone, so a test can tell
    // whether the failed screen wrote an unlock itself.
    void openFail(int level, int points, int total) {
        PlayerPrefs::SetInt("Level", level);
        PlayerPrefs::SetInt("LevelScore", points);
        PlayerPrefs::SetInt("totalscore", total);
        loadScene("LevelFail");
        step();
    }
};

// The total becomes 200 + 800 = 1000, but no unlock may be stored. The advert is not requested in
// the first frame and must have been requested once after six more.
TEST_F(FailTest, FailingBanksThePointsToo) {
    addPluginManager();
    openFail(6, 800, 200);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 1000);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelUnlock"));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(calls("ShowLevelFailedInterstitialAd"), 0);
    step(6);
    EXPECT_EQ(calls("ShowLevelFailedInterstitialAd"), 1);
    step(60);
    EXPECT_NEAR(at("Screen/Board").x, 0.165f, 1e-3f);
    EXPECT_NEAR(at("Screen/Home").y, 0.65f, 1e-3f);
    EXPECT_NEAR(at("Screen/RetryButton").y, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(texture("Screen/Title")->pixelInset.z, 360);
}

TEST_F(FailTest, RetryLoadsTheSameLevelAgainWithoutAClick) {
    openFail(6, 0, 0);
    step(60);
    // Cleared just before the tap, so the empty list at the end proves that this button plays
    // nothing.
    clearSounds();
    tap(texture("Screen/RetryButton"));
    EXPECT_EQ(world().sceneName(), "Loading");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 6);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(FailTest, MoreGamesAndHome) {
    addPluginManager();
    openFail(6, 0, 0);
    step(60);
    // The name is spelled Mgames on this screen and MGames on the level-complete one.
    tap(texture("Screen/Mgames"));
    EXPECT_EQ(calls("MoreGames"), 1);
    tap(texture("Screen/Home"));
    EXPECT_EQ(world().sceneName(), "Menu");
}

}  // namespace
