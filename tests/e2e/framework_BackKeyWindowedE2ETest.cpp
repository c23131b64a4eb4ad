// The Back key in the real game, in a window (under Xvfb), started through the framework: the
// menu advert closes with one Escape; one Escape in the menu then shows one prompt (the exit
// page online, the exit question offline), a second one takes it away again, and the menu
// underneath never opened a dialog of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"
#include "support/Screenshots.h"

using nlohmann::json;

namespace {

json field(test::GameProcess& game, const std::string& object, const std::string& component, const std::string& name) {
    return game.send({{"cmd", "field"}, {"object", object}, {"component", component}, {"field", name}})["value"];
}

bool objectActive(test::GameProcess& game, const std::string& name) {
    const json r = game.send({{"cmd", "objects"}, {"name", name}});
    for (const json& o : r.value("objects", json::array()))
        if (o.value("active", false)) return true;
    return false;
}

// Frames one at a time, with a moment for the loopback server between them, until `done`.
bool stepUntil(test::GameProcess& game, const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (!game.step(1).value("ok", false)) return false;
    }
    return done();
}

bool inMenu(test::GameProcess& game) { return game.state().value("scene", "") == "Menu"; }

void pressBack(test::GameProcess& game);

// Online the start-up shows its menu advert in "BaseScene" before the game opens: an
// interstitial, which the player may close at once. One Escape closes it, and the menu opens.
void closeMenuAdWithBack(test::GameProcess& game, const std::string& shot) {
    ASSERT_TRUE(stepUntil(game, [&] { return objectActive(game, "AdOverlay"); })) << "no menu advert";
    ASSERT_EQ(game.state()["scene"], "BaseScene");
    const json a = game.send({{"cmd", "screenshot"}, {"path", shot}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
    pressBack(game);
    EXPECT_FALSE(objectActive(game, "AdOverlay"));
    EXPECT_EQ(field(game, "PluginManager", "NativeFunctionalities", "pageShown"), false);
}

void pressBack(test::GameProcess& game) {
    game.send({{"cmd", "key"}, {"key", "Escape"}, {"down", true}});
    game.step(1);
    game.send({{"cmd", "key"}, {"key", "Escape"}, {"down", false}});
    game.step(3);
}

// The native component's cards are near-white.
bool card(int r, int g, int b) { return r > 235 && g > 235 && b > 235; }

double brightness(const eng::Image& img) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const auto p = img.at(x, y);
            sum += (p.r + p.g + p.b) / 3.0;
            ++n;
        }
    return n ? sum / n : 0;
}

class BackKeyWindowedE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    }
};

TEST_F(BackKeyWindowedE2E, OnlineOneEscapeInTheMenuShowsTheExitPageAlone) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(false));
    closeMenuAdWithBack(game, data.path() + "/menu_ad.png");
    ASSERT_TRUE(stepUntil(game, [&] { return inMenu(game); }));
    game.step(200);
    ASSERT_EQ(field(game, "PluginManager", "PluginManager", "isInternetAvailable"), true);
    const eng::Image menu = test::screenshot(game, data.path() + "/menu.png");

    pressBack(game);
    EXPECT_EQ(field(game, "PluginManager", "NativeFunctionalities", "pageShown"), true);
    const eng::Image page = test::screenshot(game, data.path() + "/exit_page.png");
    EXPECT_GT(test::pixelShare(page, 100, 100, 1180, 700, card), 0.6) << "the exit page covers the menu";

    pressBack(game);
    EXPECT_EQ(field(game, "PluginManager", "NativeFunctionalities", "pageShown"), false);
    const eng::Image after = test::screenshot(game, data.path() + "/menu_after.png");
    EXPECT_LT(test::pixelShare(after, 100, 100, 1180, 700, card),
              test::pixelShare(menu, 100, 100, 1180, 700, card) + 0.03);
    // The menu's own dialog would dim the whole screen under its board.
    EXPECT_NEAR(brightness(after), brightness(menu), 6) << "no dialog of the menu's under the page";
    EXPECT_EQ(game.state()["scene"], "Menu");
    EXPECT_EQ(game.quit(), 0);
}

TEST_F(BackKeyWindowedE2E, OfflineOneEscapeInTheMenuAsksOnce) {
    test::TempDir data;
    test::GameProcess game(data.path(), {"--set", "PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\"",
                                         "--set", "PluginManager:InternetHandler.timeOut=0.5"});
    ASSERT_TRUE(stepUntil(game, [&] { return inMenu(game); }));
    game.step(200);
    ASSERT_EQ(field(game, "PluginManager", "PluginManager", "isInternetAvailable"), false);
    const eng::Image menu = test::screenshot(game, data.path() + "/menu.png");

    pressBack(game);
    EXPECT_EQ(field(game, "PluginManager", "NativeFunctionalities", "dialogMessage"), "Do you want to exit?");
    const eng::Image asked = test::screenshot(game, data.path() + "/exit_question.png");
    EXPECT_GT(test::pixelShare(asked, 300, 300, 980, 500, card), 0.6) << "the exit question over the menu";

    pressBack(game);  // the phone's Back cancels the question
    EXPECT_EQ(field(game, "PluginManager", "NativeFunctionalities", "dialogMessage"), "");
    const eng::Image after = test::screenshot(game, data.path() + "/menu_after.png");
    EXPECT_NEAR(brightness(after), brightness(menu), 6) << "no dialog of the menu's under the question";
    EXPECT_EQ(game.state()["scene"], "Menu");
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
