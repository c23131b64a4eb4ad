// The front end's screens drawn in a real window (under Xvfb): the menu, the showroom and the
// level grid each show their pictures where the layout puts them.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"
#include "support/Screenshots.h"

using nlohmann::json;

namespace {

// These three predicates sort a pixel by 0-255 channels and are handed to pixelShare, which the
// checks below hold against a minimum share. The ranges are loose because they match shaded
// pictures and not one flat colour.
bool orange(int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 90; }
bool green(int r, int g, int b) { return g > 150 && r < 150 && b < 120; }
// Grey means the channels lie close together, with a wider margin for blue, and red between 81 and
// 189 keeps near-black and near-white pixels out.
bool grey(int r, int g, int b) { return std::abs(r - g) < 20 && std::abs(g - b) < 30 && r > 80 && r < 190; }

TEST(FrontendWindowedE2E, MenuShowroomAndLevelGridAreDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    test::GameProcess game(data.path(), {"--scene", "Menu"});
    // Set before the grid is opened: three unlocked levels are what the tile loop at the end
    // expects.
    ASSERT_TRUE(game.send({{"cmd", "prefs"}, {"set", {{"LevelUnlock", 3}}}}).value("ok", false));
    game.step(200);
    eng::Image menu = test::screenshot(game, data.path() + "/menu.png");
    // Fatal, because the rectangles below are fixed pixel positions for a picture 1280 wide.
    ASSERT_EQ(menu.width, 1280);
    // The title badge (764 x 276 at 0.23, 0.42) and the green play button (0.65, 0.15).
    EXPECT_GT(test::pixelShare(menu, 320, 200, 1030, 450, orange), 0.15) << "title picture";
    EXPECT_GT(test::pixelShare(menu, 840, 612, 1085, 675, green), 0.5) << "play button";
    EXPECT_GT(test::pixelShare(menu, 0, 0, 1280, 150, [](int r, int, int b) { return b > r + 40; }), 0.5)
        << "sky above the town";

    game.send({{"cmd", "tap"}, {"object", "MenuScreen/Play"}});
    game.step(30);
    ASSERT_EQ(game.state()["scene"], "CrocSelection");
    eng::Image room = test::screenshot(game, data.path() + "/showroom.png");
    EXPECT_GT(test::pixelShare(room, 365, 25, 915, 105, orange), 0.15) << "screen title";
    EXPECT_GT(test::pixelShare(room, 520, 672, 760, 728, green), 0.3) << "select button (it breathes)";
    EXPECT_GT(
        test::pixelShare(room, 350, 430, 930, 620, [](int r, int g, int b) { return r > 180 && g > 120 && b < 110; }),
        0.2)
        << "the turntable";

    game.send({{"cmd", "tap"}, {"object", "Shop/SelectBtn"}});
    game.step(60);
    ASSERT_EQ(game.state()["scene"], "LevelSelection");
    eng::Image grid = test::screenshot(game, data.path() + "/levels.png");
    // First row: levels 1 to 3 open (orange tiles), 4 and 5 locked (grey slots).
    const int x0 = 1280 / 2 - (5 * 126 + 4 * 44) / 2, top = 800 - 455 - 119;
    // With the sums above, x0 is 640 - 403 = 237 and top is 226. Tiles are 126 x 119 with gaps of
    // 44, hence the pitch of 170. Tile 4 (k = 3) starts at x = 747 and is sampled from 757 to 863;
    // the inset of 10 keeps its border and the gap out of the share.
    for (int k = 0; k < 5; ++k) {
        const int x = x0 + k * 170;
        const double o = test::pixelShare(grid, x + 10, top + 10, x + 116, top + 109, orange);
        const double g = test::pixelShare(grid, x + 10, top + 10, x + 116, top + 109, grey);
        if (k < 3)
            EXPECT_GT(o, 0.3) << "level " << k + 1 << " is open";
        else
            EXPECT_GT(g, 0.3) << "level " << k + 1 << " shows its lock slot";
    }
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
