// Adverts in the real binary against a local maker-server: the self-promotion image shown in
// "BaseScene" and closed through the protocol, the menu asking for an interstitial, level 1
// lost by time and the level-failed interstitial shown after LevelFailedDelay, an
// interstitial after Resume holding the running level; and, in a window, screenshots of the
// menu ad and of an interstitial.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The maker's server on a free loopback port over a copy of assets/server whose game
// document puts the self-promotion image first; it stops when its input closes.
class PromoServer {
public:
    PromoServer() : server_(prepareRoot()) {}
    bool ok() const { return server_.ok(); }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<std::string> gameArgs(bool headless) const { return server_.gameArgs(headless); }

    // Members in this order: the folder and the delay exist before the server starts.
    test::TempDir root_;
    double levelFailedDelay = 0;

private:
    // A copy of assets/server whose game document lists the promotion image first.
    std::string prepareRoot() {
        fs::copy(fs::path(DS_SOURCE_DIR) / "assets" / "server", root_.path(), fs::copy_options::recursive);
        const fs::path doc = fs::path(root_.path()) / "config" / "dinosmash.json";
        json base = json::parse(std::ifstream(doc));
        base["MenuAds"] = {0, 2};
        std::ofstream(doc) << base.dump(2);
        levelFailedDelay = base["AdsDelay"]["LevelFailedDelay"].get<double>();
        return root_.path();
    }

    test::MakerServer server_;
};

bool objectActive(test::GameProcess& game, const std::string& name) {
    const json r = game.send({{"cmd", "objects"}, {"name", name}});
    for (const json& o : r.value("objects", json::array()))
        if (o.value("active", false)) return true;
    return false;
}

// Steps one frame at a time, with a moment for the loopback server between frames as a
// real-time run would have, until `done`; false when it never held.
bool stepUntil(test::GameProcess& game, const std::function<bool(const json&)>& done, int maxFrames) {
    json s = game.state();
    for (int i = 0; i < maxFrames; ++i) {
        if (done(s)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        s = game.step(1);
        if (!s.value("ok", false)) return false;
    }
    return done(s);
}

// Index of the first log line (at or after `from`) that is exactly `text`, or -1.
int lineOf(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)] == text) return i;
    return -1;
}

bool menuAdShown(test::GameProcess& game, const json& s) {
    return s.value("scene", "") == "BaseScene" && objectActive(game, "MenuAd");
}

TEST(AdsE2E, PromotionImageThenTheLevelFailedInterstitial) {
    PromoServer server;
    ASSERT_TRUE(server.ok()) << "maker-server did not start (" << DS_MAKER_SERVER << ")";
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(true));

    // Start-up: the image is downloaded, "BaseScene" shows it and waits for the player.
    ASSERT_TRUE(stepUntil(
        game, [&](const json& s) { return menuAdShown(game, s); }, 900))
        << "no menu ad shown";
    game.step(120);
    EXPECT_EQ(game.state()["scene"], "BaseScene") << "the menu ad stays until it is closed";
    EXPECT_TRUE(fs::exists(data.path() + "/nimbrel_ad.jpg"));
    EXPECT_FALSE(game.state()["prefs"].value("last_download_time", "").empty());
    ASSERT_TRUE(game.send({{"cmd", "click"}, {"object", "MenuAdCanvas/MenuAd/Close"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [](const json& s) { return s.value("scene", "") == "Menu"; }, 60));
    game.step(90);  // the menu's interstitial request answers

    // Level 1, lost by time.
    game.send({{"cmd", "prefs"}, {"set", {{"Level", 1}}}});
    ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "level1"}}).value("ok", false));
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    json s = game.state();
    for (int i = 0; i < 8000 && s.value("scene", "") != "LevelFail"; ++i) s = game.step(1, 0.05);
    ASSERT_EQ(s["scene"], "LevelFail") << "level 1 not lost by time";
    const double failedAt = s["time"].get<double>();

    // The interstitial the menu asked for is shown LevelFailedDelay after the screen asks.
    double shownAt = -1;
    for (int i = 0; i < 240 && shownAt < 0; ++i) {
        s = game.step(1);
        if (game.logContains("ads: AdMob show interstitial")) shownAt = s["time"].get<double>();
    }
    ASSERT_GE(shownAt, 0) << "no interstitial shown on the level-failed screen";
    EXPECT_GE(shownAt - failedAt, server.levelFailedDelay);
    EXPECT_LE(shownAt - failedAt, server.levelFailedDelay + 0.4) << "LevelFail asks 0.1 s after it starts";
    game.step(240);  // headless, the advert closes itself after its length

    const std::vector<std::string> lines = game.logLines();
    const int requested = lineOf(lines, "Requesting interstitial from ADMOB");
    const int load = lineOf(lines, "ads: AdMob load interstitial", requested);
    const int fill = lineOf(lines, "ads: AdMob fill interstitial", load);
    const int loaded = lineOf(lines, "Admob Request Loaded", fill);
    const int shown = lineOf(lines, "ads: AdMob show interstitial", loaded);
    const int closed = lineOf(lines, "ads: AdMob close interstitial", shown);
    EXPECT_GE(requested, 0) << "the menu asks the first configured network";
    EXPECT_GT(load, requested);
    EXPECT_GT(fill, load);
    EXPECT_GT(loaded, fill);
    EXPECT_GT(shown, loaded);
    EXPECT_GT(closed, shown);
    EXPECT_EQ(game.send({{"cmd", "field"},
                         {"object", "PluginManager"},
                         {"component", "AdMediation"},
                         {"field", "LoadedAd"}})["value"],
              7)
        << "NONE once shown";
    EXPECT_EQ(game.quit(), 0);
}

std::string levelClock(test::GameProcess& game) {
    return game.send({{"cmd", "field"}, {"object", "HUD/Time_Text"}, {"component", "GUIText"}, {"field", "text"}})
        .value("value", "");
}

TEST(AdsE2E, AnInterstitialAfterResumeHoldsTheRunningLevel) {
    PromoServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    std::vector<std::string> args = server.gameArgs(true);
    args.insert(args.end(), {"--set", "AdNetworks:AdMobClient.interstitialLength=12"});
    test::GameProcess game(data.path(), args);
    ASSERT_TRUE(stepUntil(
        game, [&](const json& s) { return menuAdShown(game, s); }, 900));
    ASSERT_TRUE(game.send({{"cmd", "click"}, {"object", "MenuAdCanvas/MenuAd/Close"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [](const json& s) { return s.value("scene", "") == "Menu"; }, 60));
    game.step(90);  // the menu's interstitial request answers

    game.send({{"cmd", "prefs"}, {"set", {{"Level", 1}}}});
    ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "level1"}}).value("ok", false));
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    game.step(30);
    // Paused, the level asks for its interstitial; it comes once the player has resumed.
    ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "PauseScreen/PauseHUD"}}).value("ok", false));
    game.step(2);
    ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "PauseScreen/Resume"}}).value("ok", false));
    game.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
    ASSERT_TRUE(stepUntil(
        game, [&](const json&) { return objectActive(game, "AdOverlay"); }, 240))
        << "no interstitial after Resume";
    game.step(1);
    const std::string heldClock = levelClock(game);
    const glm::vec3 heldAt = driver.playerPosition();
    game.step(600);  // ten seconds behind the advert, the joystick still held forward
    EXPECT_TRUE(objectActive(game, "AdOverlay"));
    EXPECT_EQ(levelClock(game), heldClock) << "the countdown stood still";
    EXPECT_LT(glm::distance(driver.playerPosition(), heldAt), 1e-3f) << "the dinosaur stood still";
    EXPECT_TRUE(game.logContains("application paused"));

    ASSERT_TRUE(stepUntil(
        game, [&](const json&) { return !objectActive(game, "AdOverlay"); }, 240))
        << "the advert closes itself after its length";
    game.step(120);
    EXPECT_TRUE(game.logContains("application resumed"));
    EXPECT_NE(levelClock(game), heldClock) << "the countdown goes on";
    EXPECT_GT(glm::distance(driver.playerPosition(), heldAt), 0.5f) << "the dinosaur walks on";
    EXPECT_EQ(game.quit(), 0);
}

// Mostly distinct colours in a screenshot: something was drawn over the whole frame.
int distinctColours(const eng::Image& img) {
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8) {
            const auto p = img.at(x, y);
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    return static_cast<int>(colours.size());
}

TEST(AdsE2E, WindowedScreenshotsOfTheMenuAdAndAnInterstitial) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    PromoServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(false));
    ASSERT_TRUE(stepUntil(
        game, [&](const json& s) { return menuAdShown(game, s); }, 900));
    game.step(2);
    const std::string keep = std::getenv("DS_ADS_SHOTS") ? std::getenv("DS_ADS_SHOTS") : data.path();
    const std::string menuShot = keep + "/menu_ad.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", menuShot}}).value("ok", false));
    game.step(1);
    eng::Image img;
    ASSERT_TRUE(eng::ImageIO::load(menuShot, img, nullptr));
    EXPECT_GT(distinctColours(img), 20) << "the promotion picture, not a blank frame";

    ASSERT_TRUE(game.send({{"cmd", "click"}, {"object", "MenuAdCanvas/MenuAd/Close"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [](const json& s) { return s.value("scene", "") == "Menu"; }, 60));
    game.step(90);
    // The level-completed call, as the results screen makes it.
    game.send({{"cmd", "native"}, {"method", "ShowLevelCompletedInterstitialAd"}});
    ASSERT_TRUE(stepUntil(
        game, [&](const json&) { return objectActive(game, "AdOverlay"); }, 180));
    game.step(2);
    const std::string adShot = keep + "/interstitial.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", adShot}}).value("ok", false));
    game.step(1);
    ASSERT_TRUE(eng::ImageIO::load(adShot, img, nullptr));
    // The backdrop covers the frame: its dark blue is the most common colour.
    const auto centreLeft = img.at(40, img.height / 2);
    EXPECT_LT(centreLeft.r, 40);
    EXPECT_LT(centreLeft.g, 40);
    game.step(300);
    EXPECT_TRUE(objectActive(game, "AdOverlay")) << "in a window the player closes it";
    ASSERT_TRUE(game.send({{"cmd", "click"}, {"object", "AdOverlay/Close"}}).value("ok", false));
    game.step(2);
    EXPECT_FALSE(objectActive(game, "AdOverlay"));
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
