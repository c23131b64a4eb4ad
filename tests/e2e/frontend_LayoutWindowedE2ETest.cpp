// The game in a real window (under Xvfb) at every landscape size, in a portrait window and
// after a live resize: the menu, the showroom, a level, the pause screen and both results
// screens are shot as PNGs (kept in DS_SHOTS_DIR when it is set, to be looked at) and each
// shows its pictures where the layout puts them, the bars of a portrait window black.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"

using nlohmann::json;

namespace {

struct WindowSize {
    int width, height;
};

std::string name(const WindowSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Share of the pixels of a rectangle (top-left origin) that are plain black.
double blackShare(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int black = 0, all = 0;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3) {
            const auto p = img.at(x, y);
            black += p.r < 8 && p.g < 8 && p.b < 8;
            ++all;
        }
    return all ? static_cast<double>(black) / all : 0;
}

class LayoutWindowed : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
        const char* keep = std::getenv("DS_SHOTS_DIR");
        shots_ = keep ? keep : data_.path() + "/shots";
        std::filesystem::create_directories(shots_);
    }

    // Shoots the window; the picture has the window's size and the game's screen (the band
    // of a portrait window) is drawn, not black.
    eng::Image shoot(test::GameProcess& game, const std::string& file, WindowSize window) {
        const std::string path = shots_ + "/" + file + ".png";
        json a = game.send({{"cmd", "screenshot"}, {"path", path}});
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
        eng::Image img;
        EXPECT_TRUE(eng::ImageIO::load(path, img, nullptr)) << path;
        EXPECT_EQ(img.width, window.width) << file;
        EXPECT_EQ(img.height, window.height) << file;
        if (img.width != window.width || img.height != window.height) return img;
        const int band = window.height > window.width ? window.width * 800 / 1280 : window.height;
        const int top = (window.height - band) / 2;
        EXPECT_LT(blackShare(img, 0, top + 2, img.width, top + band - 2), 0.2) << file << ": the game is drawn";
        if (top > 8) {
            EXPECT_GT(blackShare(img, 0, 0, img.width, top - 2), 0.99) << file << ": bar above";
            EXPECT_GT(blackShare(img, 0, top + band + 2, img.width, img.height), 0.99) << file << ": bar below";
        }
        return img;
    }

    json settle(test::GameProcess& game, int frames = 25) { return game.step(frames, 0.1); }

    // The six screens, shot in turn.
    void tour(test::GameProcess& game, const std::string& tag, WindowSize window) {
        game.send({{"cmd", "prefs"},
                   {"set", {{"LevelUnlock", 6}, {"Level", 3}, {"LevelScore", 1200}, {"totalscore", 5000}}}});
        ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "Menu"}}).value("ok", false));
        settle(game, 35);
        shoot(game, tag + "_menu", window);
        ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MenuScreen/Play"}}).value("ok", false));
        settle(game);
        EXPECT_EQ(game.state()["scene"], "CrocSelection") << tag;
        shoot(game, tag + "_showroom", window);
        ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "level1"}}).value("ok", false));
        settle(game, 5);
        ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MissionPanel/missionclose"}}).value("ok", false));
        settle(game, 10);
        shoot(game, tag + "_level", window);
        ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "PauseScreen/PauseHUD"}}).value("ok", false));
        settle(game, 3);
        shoot(game, tag + "_pause", window);
        ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "LevelComplete"}}).value("ok", false));
        settle(game, 15);
        shoot(game, tag + "_complete", window);
        ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "LevelFail"}}).value("ok", false));
        settle(game, 15);
        shoot(game, tag + "_failed", window);
    }

    test::TempDir data_;
    std::string shots_;
};

// One size per test, so a slow software renderer gets each its own time.
class LayoutWindowedAt : public LayoutWindowed, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(LayoutWindowedAt, EveryScreen) {
    const WindowSize s = GetParam();
    test::GameProcess game(data_.path(), {"--scene", "Menu", "--size", name(s)});
    tour(game, name(s), s);
    EXPECT_EQ(game.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutWindowedAt,
                         ::testing::Values(WindowSize{1280, 800}, WindowSize{2400, 1080}, WindowSize{960, 540},
                                           WindowSize{800, 1280}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) { return name(i.param); });

TEST_F(LayoutWindowed, ALiveResizeLaysEveryScreenOutAgain) {
    test::GameProcess game(data_.path(), {"--scene", "Menu", "--size", "1280x800"});
    settle(game, 35);
    const WindowSize to{1000, 600};
    json a = game.send({{"cmd", "resize"}, {"width", to.width}, {"height", to.height}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(a["screen"], json::array({1000, 600}));
    settle(game, 2);
    shoot(game, "resized_1000x600_menu_before_tour", to);
    tour(game, "resized_1000x600", to);

    const WindowSize portrait{800, 1280};
    a = game.send({{"cmd", "resize"}, {"width", portrait.width}, {"height", portrait.height}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(a["screen"], json::array({800, 500})) << "letter-boxed";
    settle(game, 2);
    shoot(game, "resized_800x1280_failed", portrait);
    EXPECT_EQ(game.quit(), 0);
}

bool shown(test::GameProcess& game, const std::string& objectName) {
    const json r = game.send({{"cmd", "objects"}, {"name", objectName}});
    for (const json& o : r.value("objects", json::array()))
        if (o.value("active", false)) return true;
    return false;
}

// Online, the menu's Back key opens the maker's exit page: laid out for the window, and
// again when the window turns portrait.
TEST_F(LayoutWindowed, TheExitPageFitsTheWindowAndFollowsAResize) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok()) << "maker-server did not start (" << DS_MAKER_SERVER << ")";
    std::vector<std::string> args = server.gameArgs(false);
    args.insert(args.end(), {"--size", "1280x800"});
    test::GameProcess game(data_.path(), args);
    // Frames one at a time, with a moment for the loopback server between them, until the
    // menu is open and the start-up's advert closed as a player would.
    json s = game.state();
    for (int i = 0; i < 1200; ++i) {
        if (i % 30 == 0 && shown(game, "AdOverlay")) game.send({{"cmd", "click"}, {"object", "AdOverlay/Close"}});
        if (s.value("scene", "") == "Menu" && !shown(game, "AdOverlay")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        s = game.step(1);
    }
    ASSERT_EQ(s["scene"], "Menu");
    game.step(200);
    game.send({{"cmd", "key"}, {"key", "Escape"}, {"down", true}});
    game.step(1);
    game.send({{"cmd", "key"}, {"key", "Escape"}, {"down", false}});
    for (int i = 0; i < 100 && !shown(game, "WebView"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        game.step(1);
    }
    game.step(20, 0.1);  // the page's text arrives from the server
    ASSERT_TRUE(shown(game, "WebView")) << "no exit page";
    shoot(game, "exit_page_1280x800", {1280, 800});
    json a = game.send({{"cmd", "resize"}, {"width", 800}, {"height", 1280}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    game.step(3, 0.1);
    EXPECT_TRUE(shown(game, "WebView"));
    shoot(game, "exit_page_800x1280", {800, 1280});
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
