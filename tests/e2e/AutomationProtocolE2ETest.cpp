// The automation protocol in the real binary, against what a script or an unlucky machine
// sends it: random and damaged lines, bytes that are not UTF-8 in a line and in the log, a
// reader that goes away, the game quitting by itself, --set settings that can never apply, no
// window to open, and a slow network that settled steps wait for.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "engine/app/AppRunner.h"
#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"
#include "support/MakerServer.h"
#include "support/ProtocolFuzz.h"
#include "support/Screenshots.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool isAnswer(const std::string& text, json& parsed) {
    try {
        parsed = json::parse(text);
    } catch (const std::exception&) {
        return false;
    }
    return parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean();
}

TEST(AutomationProtocolE2E, RandomAndDamagedLinesAlwaysGetOneJsonAnswer) {
    constexpr int kLines = 20000;
    test::TempDir data;
    eng::AppRunner::registerEngineComponents();
    test::registerEverything();
    auto start = [&] {
        return std::make_unique<test::GameProcess>(data.path(),
                                                   std::vector<std::string>{"--headless", "--scene", "Menu"});
    };
    auto game = start();
    test::FuzzVocabulary words;
    words.addRegistry();
    words.addObjects(game->send({{"cmd", "objects"}}));
    words.scenes = {"Menu", "LevelSelection", "CrocSelection", "LevelFail", "level1", "Nope", "../scenes/Menu", ""};
    words.scratchDir = data.path();
    test::ProtocolFuzz fuzz(7, words);

    int lines = 0, accepted = 0, quits = 0;
    std::string previous;
    for (; lines < kLines; ++lines) {
        const std::string line = fuzz.next();
        std::string raw;
        json answer;
        if (!game->sendRaw(line, raw, 30) && game->outputClosed(5)) {
            // The line before made the game quit by itself (a "Yes" in the exit dialog): that
            // must be a clean exit; the line goes to a new game.
            bool signalled = false;
            ASSERT_EQ(game->waitForExit(30, &signalled), 0) << test::ProtocolFuzz::printable(previous);
            ASSERT_FALSE(signalled);
            ++quits;
            game = start();
            raw.clear();
            game->sendRaw(line, raw, 30);
        }
        ASSERT_TRUE(isAnswer(raw, answer)) << "line " << lines << ": " << test::ProtocolFuzz::printable(line)
                                           << "\nanswer: " << test::ProtocolFuzz::printable(raw);
        accepted += answer["ok"].get<bool>();
        previous = line;
    }
    std::cout << "[ fuzz ] " << lines << " lines to the game, " << accepted << " accepted, " << quits
              << " quits by the game\n";
    EXPECT_TRUE(game->state().value("ok", false));
    EXPECT_EQ(game->quit(), 0);
}

TEST(AutomationProtocolE2E, BytesThatAreNotUtf8InALineOrTheLogAreAnsweredReplaced) {
    // A data folder whose name is Latin-1, as the framework writes it to the log at start.
    test::TempDir root;
    const std::string data = root.path() +
                             "/Donn\xe9"
                             "es";
    fs::create_directories(data);
    test::GameProcess game(data,
                           {"--headless", "--set", "PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\""});
    for (const std::string& line : {std::string("{\"cmd\":\"state\xff\"}"), std::string("\xc3\x28"),
                                    std::string("{\"cmd\":\"log\",\"since\":1}")}) {
        std::string raw;
        json answer;
        ASSERT_TRUE(game.sendRaw(line, raw, 30)) << test::ProtocolFuzz::printable(line);
        ASSERT_TRUE(isAnswer(raw, answer)) << test::ProtocolFuzz::printable(raw);
    }
    game.step(5);
    std::string raw;
    ASSERT_TRUE(game.sendRaw(R"({"cmd":"log","since":1})", raw, 30));
    EXPECT_NE(raw.find("Donn\xef\xbf\xbd"
                       "es"),
              std::string::npos)
        << "the folder's name, with U+FFFD for the byte";
    EXPECT_EQ(game.quit(), 0);
}

TEST(AutomationProtocolE2E, TheGameQuittingByItselfEndsTheProcessAfterTheAnswer) {
    test::TempDir data;
    test::GameProcess game(data.path(), {"--headless", "--scene", "Menu"});
    game.step(10);
    game.send({{"cmd", "prefs"}, {"set", {{"Level", 7}}}});
    // The menu's exit dialog answered "Yes", as its button's binding does it.
    const json a = game.send({{"cmd", "call"},
                              {"object", "MenuHandler"},
                              {"component", "MenuHandler"},
                              {"method", "ButtonActions"},
                              {"arg", "Yes"}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_TRUE(game.outputClosed(10)) << "a script sees the end of the output";
    EXPECT_EQ(game.waitForExit(10), 0);
    test::GameProcess again(data.path(), {"--headless", "--scene", "Menu"});
    EXPECT_EQ(again.state()["prefs"]["Level"], 7) << "the quit saved the store";
}

TEST(AutomationProtocolE2E, AReaderThatHasGoneEndsTheGameCleanlyWithItsDataSaved) {
    test::TempDir data;
    const test::GameRun run = test::runGame(
        {"--headless", "--automation", "--scene", "Menu", "--data-dir", data.path(), "--log", data.path() + "/log"},
        "{\"cmd\":\"prefs\",\"set\":{\"Level\":9}}\n{\"cmd\":\"step\",\"frames\":3}\n", 60, false);
    EXPECT_EQ(run.signal, 0) << "no SIGPIPE";
    EXPECT_EQ(run.exitCode, 0);
    test::GameProcess again(data.path(), {"--headless", "--scene", "Menu"});
    EXPECT_EQ(again.state()["prefs"]["Level"], 9);
}

struct SettingCase {
    const char* setting;
    const char* says;  // part of the message on standard error
};

TEST(AutomationProtocolE2E, SettingsThatCanNeverApplyStopTheStart) {
    const SettingCase bad[] = {
        {"Nobody:PluginManager.NextScene=\"Menu\"", "no scene or prefab has an object 'Nobody'"},
        {"PluginManager:NoSuchThing.x=1", "no component class 'NoSuchThing'"},
        {"PluginManager:PluginManager.nextScene=\"Menu\"", "PluginManager has no field 'nextScene'"},
        {"PluginManager:MenuHandler.MenuShowing=\"Main\"", "with a component MenuHandler"},
        {"PluginManager:PluginManager.NextScene=Menu", "is not JSON"},
        {"PluginManager:PluginManager.NextScene={\"a\":", "is not JSON"},
        {"PluginManager.NextScene=1", "expected OBJECT:COMPONENT.FIELD=JSON"},
    };
    test::TempDir data;
    for (const SettingCase& c : bad) {
        const test::GameRun run = test::runGame(
            {"--headless", "--automation", "--data-dir", data.path(), "--set", c.setting}, "{\"cmd\":\"quit\"}\n");
        EXPECT_EQ(run.exitCode, 2) << c.setting;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.setting << "\nstderr: " << run.err;
        EXPECT_EQ(run.out, "") << c.setting << ": nothing ran";
    }
    // The settings a run against the maker server uses, one of an object by its path, and one
    // of a prefab's object.
    test::MakerServer server;
    std::vector<std::string> args = {"--headless", "--automation", "--data-dir", data.path()};
    for (const std::string& s : server.pointedAt()) args.insert(args.end(), {"--set", s});
    args.insert(args.end(), {"--set", "MenuScreen/SoundSet:SoundOnOff.onTexture=\"frontend_btn_sound_on\"", "--set",
                             "BorderHedge:BoxCollider.isTrigger=false"});
    const test::GameRun good = test::runGame(args, "{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(good.exitCode, 0) << good.err;
}

TEST(AutomationProtocolE2E, NoWindowToOpenFallsBackToHeadlessAsTheTestsBootDoes) {
    test::TempDir data;
    // A video driver that does not exist: SDL cannot open any window.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    test::GameProcess game(data.path(), {"--scene", "Menu"});
    if (saved.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    const json s = game.step(3);
    EXPECT_TRUE(s.value("ok", false)) << s.dump();
    EXPECT_EQ(s["scene"], "Menu");
    EXPECT_TRUE(game.logContains("running headless"));
    EXPECT_FALSE(game.send({{"cmd", "screenshot"}, {"path", data.path() + "/x.png"}}).value("ok", true));
    EXPECT_EQ(game.quit(), 0);
}

// A maker server whose every answer takes a while: the probe, the time, and a 404 for the
// documents (so the packaged copies are read).
class SlowServer {
public:
    explicit SlowServer(int delayMs) {
        server_.Get(".*", [delayMs](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (req.path == "/time.php")
                res.set_content("01-02-2020#03:04:05", "text/plain");
            else if (req.path == "/probe")
                res.set_content("", "text/plain");
            else
                res.status = 404;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(AutomationProtocolE2E, SettledStepsMakeASlowServerAsDeterministicAsAFastOne) {
    SlowServer server(1000);
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    const std::vector<std::string> sets = {
        "PluginManager:InternetHandler.probeURL=" + q(server.url("/probe")),
        "PluginManager:PluginManager.DateTimeURL=" + q(server.url("/time.php")),
        "PluginManager:PluginManager.CommonDataURL=" + q(server.url("/config/common.json")),
        "PluginManager:PluginManager.BaseDataURL=" + q(server.url("/config/dinosmash.json")),
        "PluginManager:TrackInstallsHandler.TrackServer=" + q(server.url("")),
    };
    struct Case {
        bool settle;
        bool online;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.settle ? "settled" : "not settled");
        test::TempDir data;
        std::vector<std::string> args = {"--headless"};
        for (const std::string& s : sets) args.insert(args.end(), {"--set", s});
        test::GameProcess game(data.path(), args);
        // 12 s of frames, far faster than real time: the probe's 10 s limit runs out unless
        // each frame waits for the answer in flight.
        const json a = game.send({{"cmd", "step"}, {"frames", 720}, {"settle", c.settle}});
        EXPECT_EQ(a.value("settled", true), true);
        const json online = game.send({{"cmd", "field"},
                                       {"object", "PluginManager"},
                                       {"component", "PluginManager"},
                                       {"field", "isInternetAvailable"}});
        EXPECT_EQ(online["value"], c.online);
        EXPECT_EQ(game.quit(), 0);
    }
}

}  // namespace

namespace {

TEST(AutomationProtocolE2E, WindowedScreenshotsShowWhatThePlayerSaw) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    test::GameProcess game(data.path(), {"--scene", "Menu"});
    // Nothing shown yet: the picture is the first frame, after the menu has started (its
    // exit dialog hidden), not the scene as its file lays it out.
    const std::string first = data.path() + "/first.png";
    json a = game.send({{"cmd", "screenshot"}, {"path", first}});
    EXPECT_EQ(a["pending"], true) << a.dump();
    EXPECT_FALSE(fs::exists(first));
    game.step(1);
    ASSERT_TRUE(fs::exists(first));
    const eng::Image menu = test::loadPicture(first);
    const auto navy = [](int r, int g, int b) { return r < 80 && g < 100 && b > 80 && b < 170; };
    EXPECT_LT(test::pixelShare(menu, 360, 360, 920, 410, navy), 0.2) << "no exit dialog board";

    // The step that loads the level grid showed the menu; the grid's first frame comes next.
    game.step(60);
    game.send({{"cmd", "load"}, {"scene", "LevelSelection"}});
    EXPECT_EQ(game.step(1)["scene"], "LevelSelection");
    const std::string afterLoad = data.path() + "/after-load.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", afterLoad}}).value("ok", false));
    const auto grassOrRoad = [](int r, int g, int b) {
        return g > b || (std::abs(r - g) < 25 && std::abs(g - b) < 25);
    };
    EXPECT_GT(test::pixelShare(test::loadPicture(afterLoad), 300, 700, 1280, 800, grassOrRoad), 0.5)
        << "the town under the menu";

    game.step(1);
    const std::string grid = data.path() + "/grid.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", grid}}).value("ok", false));
    const eng::Image levels = test::loadPicture(grid);
    const auto orange = [](int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 90; };
    const auto grey = [](int r, int g, int b) {
        return std::abs(r - g) < 20 && std::abs(g - b) < 30 && r > 80 && r < 190;
    };
    // First row: level 1 open, 2 to 5 behind their locks, as a new player's store says.
    const int x0 = 1280 / 2 - (5 * 126 + 4 * 44) / 2, top = 800 - 455 - 119;
    for (int k = 0; k < 5; ++k) {
        const int x = x0 + k * 170;
        if (k == 0)
            EXPECT_GT(test::pixelShare(levels, x + 10, top + 10, x + 116, top + 109, orange), 0.3) << "level 1 is open";
        else
            EXPECT_GT(test::pixelShare(levels, x + 10, top + 10, x + 116, top + 109, grey), 0.3)
                << "level " << k + 1 << " is locked";
    }
    EXPECT_EQ(game.quit(), 0);
}

TEST(AutomationProtocolE2E, AScreenshotIsTheLastFrameShownAlsoAfterAResize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    test::GameProcess game(data.path(), {"--scene", "Menu"});
    game.step(30);
    const std::string a = data.path() + "/a.png", b = data.path() + "/b.png", c = data.path() + "/c.png",
                      d = data.path() + "/d.png";
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", a}}).value("ok", false));
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", b}}).value("ok", false));
    const eng::Image first = test::loadPicture(a);
    ASSERT_EQ(first.width, 1280);
    EXPECT_EQ(first.pixels, test::loadPicture(b).pixels) << "the same frame, asked twice";

    // The window changes size before the next frame: the picture is still the frame shown.
    ASSERT_TRUE(game.send({{"cmd", "resize"}, {"width", 960}, {"height", 540}}).value("ok", false));
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", c}}).value("ok", false));
    const eng::Image kept = test::loadPicture(c);
    EXPECT_EQ(kept.width, 1280);
    EXPECT_EQ(kept.pixels, first.pixels);

    game.step(1);
    ASSERT_TRUE(game.send({{"cmd", "screenshot"}, {"path", d}}).value("ok", false));
    const eng::Image resized = test::loadPicture(d);
    EXPECT_EQ(resized.width, 960);
    EXPECT_EQ(resized.height, 540);
    const auto sky = [](int r, int g, int bl) { return bl > 150 && bl > r + 40; };
    EXPECT_GT(test::pixelShare(resized, 0, 0, 960, 100, sky), 0.5) << "the menu's sky, drawn at the new size";
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
