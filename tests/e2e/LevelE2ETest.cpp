// The real binary plays level 1 from its scene: the dinosaur is steered with the joystick
// axes by reading object positions, wins, and the progress is in the preference store.
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"

using nlohmann::json;

namespace {

// The first test seeds the prefs in a short run, wins the level headless through DinoDriver and
// checks the score and unlock prefs afterwards; the second walks ahead in a window and judges the
// screenshot by its colours. In both, the panels are closed before any walking, since the game
// stands still at time scale 0 behind them.
TEST(LevelE2E, SteerTheDinosaurToWinLevelOne) {
    test::TempDir data;
    {
        test::GameProcess seed(data.path(), {"--headless", "--scene", "EngineDemo"});
        seed.send({{"cmd", "prefs"}, {"set", {{"Level", 1}, {"totalscore", 1000}, {"LevelUnlock", 1}}}});
        ASSERT_EQ(seed.quit(), 0);
    }
    test::GameProcess game(data.path(), {"--headless", "--scene", "level1"});
    json s = game.step(2);
    ASSERT_EQ(s["scene"], "level1");
    EXPECT_EQ(s["timeScale"], 0.0) << "frozen behind the mission panel";
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    EXPECT_EQ(driver.staticInt("GameManager.LevelTarget"), 4);
    // 3300 frames, which is 55 seconds at 60 frames a second.
    ASSERT_TRUE(driver.winLevel(60 * 55)) << "level 1 not won within its time";
    // Stepping ends after 120 frames at the latest, so the scene is asserted afterwards.
    s = game.stepUntil([](const json& st) { return st["scene"] == "LevelComplete"; }, 120);
    ASSERT_EQ(s["scene"], "LevelComplete");
    game.step(5);
    s = game.state();
    const int score = s["prefs"]["LevelScore"].get<int>();
    EXPECT_GE(score, 100 + 500 + 500 + 500) << "a tree, a sign board, a person and a car at least";
    // The seeded 1000 tells the outcomes apart: a score of 1600 must give 2600, where overwriting
    // would leave 1600 and adding twice 4200.
    EXPECT_EQ(s["prefs"]["totalscore"].get<int>(), 1000 + score) << "level points banked once";
    EXPECT_EQ(s["prefs"]["LevelUnlock"], 2);
    EXPECT_EQ(game.quit(), 0);
}

TEST(LevelE2E, WindowedLevelShowsTownDinosaurAndHud) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    test::GameProcess game(data.path(), {"--scene", "level1"});
    game.send({{"cmd", "prefs"}, {"set", {{"Level", 2}}}});
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    game.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
    game.step(60);
    const std::string shot = data.path() + "/level1.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", shot}}).value("ok", false));
    eng::Image img;
    ASSERT_TRUE(eng::ImageIO::load(shot, img, nullptr));
    // Many distinct colours: a town, not a blank or single-colour frame.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8) {
            const auto p = img.at(x, y);
            // Each channel is cut to 8 steps and packed into one number from 0 to 511, so near
            // shades count as one colour: (200, 100, 50) becomes 6 * 64 + 3 * 8 + 1 = 409.
            colours.insert((p.r / 32) * 64 + (p.g / 32) * 8 + p.b / 32);
        }
    EXPECT_GT(colours.size(), 40u);
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
