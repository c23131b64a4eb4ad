// Sign-in and analytics in the real binary against the real maker server: Facebook sign-in
// from the menu's settings panel with the name and picture shown, level 1 lost and its page
// counted for all four services on the server's analytics page, sign-out; delivery when the
// server goes away and comes back, when the game is killed, and past a damaged queue file;
// and windowed screenshots of the sign-in page, the signed-in settings panel and the star panel.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "engine/render/ImageIO.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
const std::vector<std::string> kServices = {"crashlytics", "facebook", "unity", "gameanalytics"};

// GET /analytics as (page, level) -> counts in the order of kServices.
std::map<std::pair<std::string, std::string>, std::vector<long>> analytics(const test::MakerServer& server) {
    std::map<std::pair<std::string, std::string>, std::vector<long>> out;
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/analytics");
    if (!res || res->status != 200) return out;
    const std::regex row(
        R"(<tr><td>([^<]*)</td><td>([^<]*)</td><td>(\d+)</td><td>(\d+)</td><td>(\d+)</td><td>(\d+)</td></tr>)");
    for (std::sregex_iterator it(res->body.begin(), res->body.end(), row), end; it != end; ++it)
        out[{(*it)[1], (*it)[2]}] = {std::stol((*it)[3]), std::stol((*it)[4]), std::stol((*it)[5]),
                                     std::stol((*it)[6])};
    return out;
}

json field(test::GameProcess& game, const std::string& object, const std::string& component, const std::string& f) {
    return game.send({{"cmd", "field"}, {"object", object}, {"component", component}, {"field", f}})
        .value("value", json());
}

int queued(test::GameProcess& game) {
    int n = 0;
    for (const char* c : {"CrashlyticsClient", "UnityAnalyticsClient", "GameAnalyticsClient"})
        n += field(game, "AnalyticsServices", c, "queued").get<int>();
    return n + field(game, "SocialServices", "FacebookClient", "queued").get<int>();
}

// One frame at a time with a moment between frames for the loopback server, until `done`.
bool stepUntil(test::GameProcess& game, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (!game.step(1).value("ok", false)) return false;
    }
    return done();
}

std::string scene(test::GameProcess& game) { return game.state().value("scene", ""); }

// Through the start-up (closing the menu ad when one shows) into the menu.
bool reachMenu(test::GameProcess& game) {
    return stepUntil(
        game,
        [&] {
            const std::string s = scene(game);
            if (s == "BaseScene") {
                game.send({{"cmd", "click"}, {"object", "MenuAdCanvas/MenuAd/Close"}});
                game.send({{"cmd", "click"}, {"object", "AdOverlay/Close"}});  // a window waits for the player
            }
            return s == "Menu";
        },
        1500);
}

bool openSettings(test::GameProcess& game) {
    game.step(60);
    if (!game.send({{"cmd", "tap"}, {"object", "MenuScreen/Settings"}}).value("ok", false)) return false;
    game.step(150);  // the panels slide
    return true;
}

void report(test::GameProcess& game, const std::string& page, int level) {
    // As a game's scene reports it: a message to "PluginManager".
    game.send({{"cmd", "native"}, {"method", "SetReachedPage"}, {"arg", {{"page", page}, {"levelNo", level}}}});
}

TEST(ServicesE2E, FacebookFromTheSettingsPanelALostLevelCountedAndSignOut) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(true));
    ASSERT_TRUE(reachMenu(game));
    ASSERT_TRUE(openSettings(game));
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/SignIn", "GUITexture", "texture"), "services_btn_signin");
    ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MenuScreen/LogoSet/SignIn"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [&] { return scene(game) == "Login"; }, 30));
    ASSERT_TRUE(game.send({{"cmd", "click"}, {"object", "LoginCanvas/Facebook"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [&] { return scene(game) == "Menu"; }, 300))
        << "Facebook sign-in did not finish";
    ASSERT_TRUE(stepUntil(
        game, [&] { return field(game, "PluginManager", "LoginHandler", "hasProfilePicture") == true; }, 300));
    EXPECT_EQ(game.state()["prefs"]["login_page_authetication_type"], 1);
    EXPECT_EQ(game.state()["prefs"]["player_name"], "Dino Fan");
    ASSERT_TRUE(openSettings(game));
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/PlayerName", "GUIText", "text"), "Dino Fan");
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/PlayerPicture", "GUITexture", "texture"), "facebook_profile_picture");
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/SignIn", "GUITexture", "texture"), "services_btn_signout");

    // Level 1, lost by time: the level-failed screen reports its page.
    game.send({{"cmd", "prefs"}, {"set", {{"Level", 1}}}});
    ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "level1"}}).value("ok", false));
    game.step(2);
    test::DinoDriver driver(game);
    ASSERT_TRUE(driver.closePanels());
    json s = game.state();
    for (int i = 0; i < 8000 && s.value("scene", "") != "LevelFail"; ++i) s = game.step(1, 0.05);
    ASSERT_EQ(s["scene"], "LevelFail");
    game.step(30);
    report(game, "Level_Failed", 1);  // the form with the level, as a game reports it
    ASSERT_TRUE(stepUntil(
        game, [&] { return queued(game) == 0; }, 2000));
    const auto counts = analytics(server);
    ASSERT_TRUE(counts.count({"Level_Failed", ""})) << "the level-failed screen's page did not arrive";
    for (long n : counts.at({"Level_Failed", ""})) EXPECT_GE(n, 1);
    EXPECT_EQ(counts.at({"Level_Failed", "1"}), (std::vector<long>{1, 1, 1, 1}));

    // Sign out from the settings panel, once the level-failed interstitial that the results
    // screen asked for (it may come up over the menu, and holds the game) has closed itself.
    ASSERT_TRUE(game.send({{"cmd", "load"}, {"scene", "Menu"}}).value("ok", false));
    game.step(60);
    ASSERT_TRUE(stepUntil(
        game, [&] { return !game.state().value("paused", true); }, 900))
        << "an advert still holds the game";
    game.step(2);
    ASSERT_TRUE(openSettings(game));
    ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MenuScreen/LogoSet/SignIn"}}).value("ok", false));
    game.step(2);
    EXPECT_FALSE(game.state()["prefs"].contains("login_page_authetication_type"));
    EXPECT_FALSE(game.state()["prefs"].contains("player_name"));
    EXPECT_EQ(field(game, "MenuScreen/LogoSet/PlayerName", "GUIText", "text"), "");
    EXPECT_TRUE(game.logContains("social: Facebook logout"));
    EXPECT_EQ(game.quit(), 0);
}

TEST(ServicesE2E, EventsArriveOnceThroughOutagesKillsAndADamagedQueue) {
    test::TempDir serverData, data;
    auto server = std::make_unique<test::MakerServer>("", std::vector<std::string>{}, serverData.path());
    ASSERT_TRUE(server->ok());
    const int port = server->port();
    const std::vector<std::string> args = server->gameArgs(true);
    {
        test::GameProcess game(data.path(), args);
        ASSERT_TRUE(reachMenu(game));
        ASSERT_TRUE(stepUntil(
            game, [&] { return field(game, "PluginManager", "FacebookHandler_Nimbrel", "isInitialized") == true; },
            300));
        // The server goes away; events raised meanwhile wait in the queues.
        server->stop();
        for (int level = 1; level <= 5; ++level) report(game, "Outage", level);
        game.step(600, 1.0 / 60.0);  // 10 s: sends fail and are tried again
        EXPECT_EQ(queued(game), 20);
        server = std::make_unique<test::MakerServer>("", std::vector<std::string>{}, serverData.path(), port);
        ASSERT_TRUE(server->ok());
        ASSERT_TRUE(stepUntil(
            game, [&] { return queued(game) == 0; }, 3000));
        const auto counts = analytics(*server);
        for (int level = 1; level <= 5; ++level)
            EXPECT_EQ(counts.at({"Outage", std::to_string(level)}), (std::vector<long>{1, 1, 1, 1})) << level;

        // Killed one frame after raising, before anything could be sent.
        server->stop();
        for (int level = 1; level <= 3; ++level) report(game, "Killed", level);
        game.step(1);
        game.killHard();
    }
    // A queue file damaged in the middle: kept aside, its good events still go out.
    const std::string queue = data.path() + "/analytics-gameanalytics.jsonl";
    std::string body;
    {
        std::ifstream in(queue);
        body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(body.empty());
    std::ofstream(queue, std::ios::trunc) << "\x7f\x01 damaged by a faulty card\n" << body;

    server = std::make_unique<test::MakerServer>("", std::vector<std::string>{}, serverData.path(), port);
    ASSERT_TRUE(server->ok());
    test::GameProcess again(data.path(), args);
    ASSERT_TRUE(stepUntil(
        again, [&] { return queued(again) == 0; }, 3000));
    EXPECT_TRUE(fs::exists(queue + ".damaged-1"));
    const auto counts = analytics(*server);
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(counts.at({"Killed", std::to_string(level)}), (std::vector<long>{1, 1, 1, 1})) << level;
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(counts.at({"Outage", std::to_string(level)}), (std::vector<long>{1, 1, 1, 1})) << level;
}

bool drawn(const std::string& path) {
    eng::Image img;
    if (!eng::ImageIO::load(path, img) || img.width < 100) return false;
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 16)
        for (int x = 0; x < img.width; x += 16) {
            const auto c = img.at(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    return colours.size() > 8;
}

TEST(ServicesE2E, WindowedSignInPageSettingsPanelAndStarPanel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    const std::string shots = std::string(DS_SOURCE_DIR) + "/build/screenshots";
    fs::create_directories(shots);
    test::GameProcess game(data.path(), server.gameArgs(false));
    ASSERT_TRUE(reachMenu(game));
    ASSERT_TRUE(openSettings(game));
    ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MenuScreen/LogoSet/SignIn"}}).value("ok", false));
    ASSERT_TRUE(stepUntil(
        game, [&] { return scene(game) == "Login"; }, 30));
    game.step(30);
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", shots + "/login.png"}}).value("ok", false));
    game.step(1);
    EXPECT_TRUE(drawn(shots + "/login.png"));
    game.send({{"cmd", "click"}, {"object", "LoginCanvas/Facebook"}});
    ASSERT_TRUE(stepUntil(
        game, [&] { return scene(game) == "Menu"; }, 300));
    ASSERT_TRUE(stepUntil(
        game, [&] { return field(game, "PluginManager", "LoginHandler", "hasProfilePicture") == true; }, 300));
    ASSERT_TRUE(openSettings(game));
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", shots + "/settings_signed_in.png"}}).value("ok", false));
    game.step(1);
    EXPECT_TRUE(drawn(shots + "/settings_signed_in.png"));
    game.send({{"cmd", "call"},
               {"object", "PluginManager"},
               {"component", "RatePopHandler"},
               {"method", "ShowRatePopUp"},
               {"arg", 3}});
    game.step(2);
    game.send({{"cmd", "click"}, {"object", "PluginManager/RatePopUp/Stars/3"}});
    game.step(2);
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", shots + "/star_panel.png"}}).value("ok", false));
    game.step(1);
    EXPECT_TRUE(drawn(shots + "/star_panel.png"));
}

}  // namespace
