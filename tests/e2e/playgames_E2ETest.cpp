// Play Games, reminders and the framework's demo pages on the real binary with the real maker
// server: the menu's leaderboard and achievement buttons open the service's screens, a won
// level's running total reaches the leaderboard, going to the background schedules the
// reminders in the native component's store and coming back cancels them, and the demo pages
// are driven through their buttons; windowed, the screens are drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"
#include "support/PlayThrough.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// One id used in three places: the log line of a reported score, the key in the service's file and
// the text of a leaderboard row.
const std::string kBoard = "CgkI_dinosmash_highscore";

// One frame at a time with a moment for the loopback server between frames, as a real-time
// run would have, until the scene is `name`.
bool reachScene(test::GameProcess& game, const std::string& name, int maxFrames) {
    // A reply without ok ends the wait at once instead of using up the remaining frames. With the
    // pause of 2 ms, 3000 frames give the server at least 6 seconds of real time.
    for (int i = 0; i < maxFrames; ++i) {
        const json s = game.step(1);
        if (s.value("scene", "") == name) return true;
        if (!s.value("ok", false)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The title of the open screen, or an empty string when none is open; a reply without the field
// reads as empty too.
std::string shownScreen(test::GameProcess& game) {
    return game
        .send({{"cmd", "field"}, {"object", "PlayGames"}, {"component", "PlayGamesPlatform"}, {"field", "shownScreen"}})
        .value("value", "");
}

// Frames until the service's screen is `title` (the sign-in answers first).
bool screenOpens(test::GameProcess& game, const std::string& title) {
    // The title is looked at before each step, so a screen that is already open costs no frame.
    for (int i = 0; i < 120; ++i) {
        if (shownScreen(game) == title) return true;
        game.step(1);
    }
    return false;
}

// Rows count from 0, so row 0 is the top entry of the list.
std::string rowText(test::GameProcess& game, int row) {
    return game
        .send({{"cmd", "field"},
               {"object", "PlayGamesScreen/Shade/Card/Row" + std::to_string(row) + "/Text"},
               {"component", "UIText"},
               {"field", "text"}})
        .value("value", "");
}

// Parsing with exceptions off turns an absent or broken file into a discarded value. Callers test
// is_object() first, which makes that a readable failure instead of an exception on the first
// lookup.
json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

TEST(PlayGamesE2E, MenuButtonsOpenTheScreensAndAWonLevelsTotalReachesTheLeaderboard) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok()) << "maker-server did not start (" << DS_MAKER_SERVER << ")";
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(true));
    test::PlayThrough p(game);
    ASSERT_TRUE(reachScene(game, "Menu", 3000)) << "the start-up opens the menu";
    game.step(180);  // the main panel slides in

    p.tap("MenuScreen/LBoardMenu");
    ASSERT_TRUE(screenOpens(game, "Leaderboards")) << "sign-in, then the leaderboard screen";
    EXPECT_TRUE(game.logContains("playgames: authenticate"));
    game.step(150);  // headless, the screen closes itself
    EXPECT_EQ(shownScreen(game), "");
    p.tap("MenuScreen/AchMenu");
    ASSERT_TRUE(screenOpens(game, "Achievements"));
    game.step(150);

    p.tap("MenuScreen/Play");
    ASSERT_TRUE(p.stepUntilScene("CrocSelection", 10));
    game.step(2);
    p.tap("Shop/SelectBtn");
    ASSERT_TRUE(p.stepUntilScene("LevelSelection", 10));
    game.step(2);
    p.tap("LevelScreen/Tiles/Level1");
    ASSERT_TRUE(p.stepUntilScene("level1", 10));
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    ASSERT_TRUE(driver.winLevel(60 * 55)) << "every target of level 1 met in time";
    // Counts the log lines of closed interstitials. The log keeps growing through the run, so a
    // close is recognised by the count rising and not by the text being there.
    const auto interstitialsClosed = [&] {
        int n = 0;
        for (const std::string& l : game.logLines()) n += l.find(" close interstitial") != std::string::npos;
        return n;
    };
    // Taken before the wait for LevelComplete: the advert may already close during those frames,
    // and a count taken afterwards would have the loop below wait for another one.
    const int closedBefore = interstitialsClosed();
    ASSERT_TRUE(p.stepUntilScene("LevelComplete", 120));
    // The level-completed interstitial holds the game until it closes (headless, by itself).
    game.stepUntil([&](const json&) { return interstitialsClosed() > closedBefore; }, 600);
    game.step(30);
    // A total of 0 is ruled out first, as the checks below are meant to follow a real score
    // through the log, the service's file and the leaderboard row.
    const int total = p.prefs().value("totalscore", 0);
    ASSERT_GT(total, 0);
    EXPECT_TRUE(game.logContains("playgames: report score " + kBoard + " " + std::to_string(total)));
    // The service's side is read from its file in the data folder, so this checks what was stored
    // and not just what the game logged.
    const json cloud = readJson(data.path() + "/playgames_cloud.json");
    ASSERT_TRUE(cloud.is_object());
    EXPECT_EQ(cloud["leaderboards"][kBoard], total) << "the service holds the running total";

    ASSERT_TRUE(p.ok({{"cmd", "load"}, {"scene", "Menu"}}).value("ok", false));
    game.step(180);
    p.tap("MenuScreen/LBoardMenu");
    ASSERT_TRUE(screenOpens(game, "Leaderboards"));
    // A row is the board id, four spaces and the score; a total of 1200 would read
    // "CgkI_dinosmash_highscore    1200".
    EXPECT_EQ(rowText(game, 0), kBoard + "    " + std::to_string(total));
    EXPECT_EQ(game.quit(), 0);
}

TEST(PlayGamesE2E, GoingToTheBackgroundSchedulesTheRemindersAndComingBackCancelsThem) {
    test::TempDir data;
    test::GameProcess game(data.path(), {"--headless"});
    test::PlayThrough p(game);
    ASSERT_TRUE(p.stepUntilScene("Menu", 3000));
    const std::string store = data.path() + "/native_notifications.json";

    // Losing focus stands for going to the background. The single frame after it lets the game
    // react before the file is read.
    ASSERT_TRUE(p.ok({{"cmd", "focus"}, {"focused", false}}).value("ok", false));
    game.step(1);
    json j = readJson(store);
    ASSERT_TRUE(j.is_object()) << "the native component keeps its notifications in " << store;
    std::vector<int> ids;
    // The vectors are compared in order, so the reminders must be stored as 1001, 1002, 1003. An
    // entry without an id counts as 0 and fails the comparison.
    for (const json& n : j["pending"]) ids.push_back(n.value("id", 0));
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003}));
    // The game's own record of the same ids, each followed by #, hence the one at the end. It must
    // be emptied together with the native store when focus returns.
    EXPECT_EQ(p.prefs()["NotificationIds"], "1001#1002#1003#");

    ASSERT_TRUE(p.ok({{"cmd", "focus"}, {"focused", true}}).value("ok", false));
    game.step(1);
    j = readJson(store);
    EXPECT_TRUE(j["pending"].empty());
    EXPECT_EQ(p.prefs()["NotificationIds"], "");
    EXPECT_EQ(game.quit(), 0);
}

TEST(PlayGamesE2E, TheDemoPagesDrivenThroughTheirButtons) {
    test::TempDir data;
    // Starts on the demo page itself and not at the game's normal start-up, which is the state
    // without the framework that the button loop below expects.
    test::GameProcess game(data.path(), {"--headless", "--scene", "MenuScene"});
    test::PlayThrough p(game);
    game.step(2);
    ASSERT_EQ(p.scene(), "MenuScene");
    for (const char* button : {"Share", "SharePopup", "RatePopup", "SignOut", "RewardedVideo"})
        p.ok({{"cmd", "click"}, {"object", std::string("Canvas/Board/") + button}});
    game.step(2);
    EXPECT_EQ(p.scene(), "MenuScene") << "without the framework these buttons do nothing";
    p.ok({{"cmd", "click"}, {"object", "Canvas/Board/Play"}});
    ASSERT_TRUE(p.stepUntilScene("GameScene", 5));

    // Objects are asked for by their last path segment, so Canvas/GameCompleted_UI is looked up as
    // GameCompleted_UI. Names can repeat in a scene, so the full path then picks the right one; an
    // object that is not found counts as inactive.
    auto active = [&](const std::string& path) {
        const json found = game.send({{"cmd", "objects"}, {"name", fs::path(path).filename().string()}});
        for (const json& o : found.value("objects", json::array()))
            if (o["path"] == path) return o.value("active", false);
        return false;
    };
    // The demo level completes at 15 s of play. 600 steps of 0.02 s make 12 s. The 300 steps while
    // paused are another 6 s, which would pass the limit at 18 s if they counted, so the completed
    // page staying hidden proves the pause. The 200 steps after resuming bring the play time to 16
    // s.
    game.step(600, 0.02);  // 12 s
    p.ok({{"cmd", "click"}, {"object", "Canvas/Pause"}});
    game.step(300, 0.02);
    EXPECT_TRUE(active("Canvas/pausePage_UI"));
    EXPECT_FALSE(active("Canvas/GameCompleted_UI")) << "no time passes while paused";
    p.ok({{"cmd", "click"}, {"object", "Canvas/pausePage_UI/Board/Resume"}});
    game.step(200, 0.02);  // past 15 s
    EXPECT_TRUE(active("Canvas/GameCompleted_UI"));
    p.ok({{"cmd", "click"}, {"object", "Canvas/GameCompleted_UI/Board/Home"}});
    ASSERT_TRUE(p.stepUntilScene("MenuScene", 5));
    EXPECT_EQ(game.quit(), 0);
}

TEST(PlayGamesE2E, WindowedTheLeaderboardScreenAndTheDemoMenuAreDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(false));
    test::PlayThrough p(game);
    // BaseScene comes before the adverts, so the loop below starts clicking once the start-up is
    // under way.
    ASSERT_TRUE(reachScene(game, "BaseScene", 3000));
    // In a window the start-up advert waits for the player: close whatever shows.
    for (int i = 0; i < 3000 && p.scene() != "Menu"; ++i) {
        // Both close buttons are clicked on each frame because either advert may be up; the
        // replies are dropped, as a click with nothing to close is expected here.
        game.send({{"cmd", "click"}, {"object", "AdOverlay/Close"}});
        game.send({{"cmd", "click"}, {"object", "MenuAdCanvas/MenuAd/Close"}});
        game.step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop also ends when its frames run out, so the scene is checked once more.
    ASSERT_EQ(p.scene(), "Menu");
    game.step(180);
    p.tap("MenuScreen/LBoardMenu");
    ASSERT_TRUE(screenOpens(game, "Leaderboards"));
    game.step(2);
    // DS_PLAYGAMES_SHOTS names a folder for the two pictures; without it they go into the test's
    // data folder.
    const std::string keep = std::getenv("DS_PLAYGAMES_SHOTS") ? std::getenv("DS_PLAYGAMES_SHOTS") : data.path();
    const std::string boardShot = keep + "/leaderboard.png";
    ASSERT_TRUE(p.ok({{"cmd", "screenshot"}, {"path", boardShot}}).value("ok", false));
    game.step(1);
    eng::Image img;
    ASSERT_TRUE(eng::ImageIO::load(boardShot, img, nullptr));
    // One pixel, a tenth of the height below the centre: (640, 480) in a 1280 x 800 picture. Green
    // has to be the strongest channel there.
    const auto card = img.at(img.width / 2, img.height / 2 + img.height / 10);
    EXPECT_GT(card.g, card.r) << "the service's green card covers the middle";
    EXPECT_GT(card.g, card.b);
    // In a window the screen is closed by its button, whereas the headless run waits for it to
    // close by itself.
    p.ok({{"cmd", "click"}, {"object", "PlayGamesScreen/Shade/Card/Close"}});
    game.step(2);
    EXPECT_EQ(shownScreen(game), "");

    ASSERT_TRUE(p.ok({{"cmd", "load"}, {"scene", "MenuScene"}}).value("ok", false));
    game.step(5);
    const std::string menuShot = keep + "/demo_menu.png";
    ASSERT_TRUE(p.ok({{"cmd", "screenshot"}, {"path", menuShot}}).value("ok", false));
    game.step(1);
    ASSERT_TRUE(eng::ImageIO::load(menuShot, img, nullptr));
    // The offsets are given for 1280 x 800 and scaled to the picture's real size. At that size the
    // sampled point is (465, 330), left of and above the centre.
    const auto play = img.at(img.width / 2 - img.width * 175 / 1280, img.height / 2 - img.height * 70 / 800);
    EXPECT_GT(play.g, play.b) << "the green PLAY button";
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
