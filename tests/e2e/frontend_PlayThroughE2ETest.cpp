// A player's first session on the real binary, headless with a fresh data folder, through the
// automation protocol: menu, showroom, level grid, a won level steered by object positions,
// Next, the showroom again and straight into level 2; then a second run finds the progress.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/PlayThrough.h"

using nlohmann::json;
using test::PlayThrough;

namespace {

TEST(FrontendE2E, FirstSessionFromMenuToLevelTwoAndProgressKept) {
    test::TempDir data;
    {
        test::GameProcess game(data.path(), {"--headless"});
        PlayThrough p(game);
        ASSERT_TRUE(p.stepUntilScene("Menu", 3000)) << "the start-up opens the menu";
        game.step(180);  // the main panel slides in
        p.tap("MenuScreen/Play");
        ASSERT_TRUE(p.stepUntilScene("CrocSelection", 5));
        game.step(2);
        json prefs = p.prefs();
        EXPECT_EQ(prefs["isDino1Lock"], "false");
        EXPECT_EQ(prefs["isDino2Lock"], "true");

        p.tap("Shop/SelectBtn");  // dinosaur 1
        ASSERT_TRUE(p.stepUntilScene("LevelSelection", 5));
        EXPECT_EQ(game.send({{"cmd", "static"}, {"name", "selectionDino.SelectedCroc"}})["value"], "Croc1");
        game.step(2);
        EXPECT_EQ(p.prefs()["LevelUnlock"], 1);
        p.tap("LevelScreen/Tiles/Level1");
        ASSERT_TRUE(p.stepUntilScene("level1", 10)) << "through the loading scene";
        EXPECT_EQ(p.prefs()["Level"], 1);

        game.step(2);
        const json help = game.send({{"cmd", "objects"}, {"name", "helpbg"}});
        ASSERT_EQ(help["objects"].size(), 1u);
        EXPECT_TRUE(help["objects"][0]["active"].get<bool>()) << "level 1 from the grid opens with the help panel";
        p.tap("HelpPanel/helpclose");  // a first session learns the controls before the mission
        game.step(2);
        p.tap("MissionPanel/missionclose");
        game.step(2);
        ASSERT_TRUE(p.winLevel(60 * 55)) << "every target of level 1 met in time";
        ASSERT_TRUE(p.stepUntilScene("LevelComplete", 120));
        game.step(60);  // the board and buttons slide in
        prefs = p.prefs();
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_GT(prefs["totalscore"].get<int>(), 0);

        p.tap("Screen/NextButton");
        ASSERT_TRUE(p.stepUntilScene("CrocSelection", 5));
        EXPECT_EQ(p.prefs()["ComeFrom"], "LevelComplete");
        game.step(2);
        p.tap("Shop/SelectBtn");
        ASSERT_TRUE(p.stepUntilScene("level2", 10)) << "straight into the next level after a completed one";
        prefs = p.prefs();
        EXPECT_EQ(prefs["Level"], 2);
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_EQ(game.quit(), 0);
    }
    {
        test::GameProcess again(data.path(), {"--headless"});
        PlayThrough p(again);
        ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
        const json prefs = p.prefs();
        EXPECT_EQ(prefs["Level"], 2);
        EXPECT_EQ(prefs["LevelUnlock"], 2);
        EXPECT_GT(prefs["totalscore"].get<int>(), 0);
        EXPECT_EQ(prefs["OneTimeDino"], 2);
        EXPECT_EQ(prefs["Sound"], "On");
        // The grid of the second run offers both levels.
        p.ok({{"cmd", "load"}, {"scene", "LevelSelection"}});
        again.step(2);
        const json tiles = again.send({{"cmd", "objects"}, {"active", true}});
        int shown = 0;
        for (const json& o : tiles["objects"])
            if (o["path"].get<std::string>().rfind("LevelScreen/Tiles/Level", 0) == 0) ++shown;
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(again.quit(), 0);
    }
}

}  // namespace
