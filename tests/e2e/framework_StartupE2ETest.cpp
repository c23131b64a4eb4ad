// The framework's start-up in the real binary: online against a local maker-server (through
// "BaseScene" into the game, the server's documents in force, the install counted once across
// two starts), offline (straight into the game, no configuration, the data file created), and
// an update dialog answered "no" through the protocol.
#include <gtest/gtest.h>

#include <httplib.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "support/GameProcess.h"
#include "support/MakerServer.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using MakerServerProcess = test::MakerServer;

// The game's assets; while the game's "Menu" scene does not exist yet, a copy of them (links)
// with an empty "Menu" in its place, so that NextScene keeps its value from scene 0.
class GameAssets {
public:
    GameAssets() {
        const fs::path real = fs::path(DS_SOURCE_DIR) / "assets";
        if (fs::exists(real / "scenes" / "Menu.json")) return;
        fs::create_directories(fs::path(dir_.path()) / "scenes");
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "scenes")
                fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename());
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            fs::create_symlink(e.path(), fs::path(dir_.path()) / "scenes" / e.path().filename());
        std::ofstream(fs::path(dir_.path()) / "scenes" / "Menu.json") << "{\"objects\": []}\n";
        args_ = {"--assets", dir_.path()};
    }
    const std::vector<std::string>& args() const { return args_; }

private:
    test::TempDir dir_;
    std::vector<std::string> args_;
};

const std::string kUpdateDialog =
    "native: showAlertDialog(Dino Smash, Please Update The Game To Latest Version!!!, Update, Cancel, false)";

std::vector<std::string> gameArgs(const GameAssets& assets, const std::vector<std::string>& sets) {
    std::vector<std::string> a = {"--headless"};
    a.insert(a.end(), assets.args().begin(), assets.args().end());
    for (const std::string& s : sets) a.insert(a.end(), {"--set", s});
    return a;
}

std::vector<std::string> pointedAt(const MakerServerProcess& server) { return server.pointedAt(); }

// Closes the menu ad as the player would (its close control runs MenuAdHandler_Nimbrel.Close),
// when "BaseScene" shows one; false when there is none to close.
bool closeMenuAd(test::GameProcess& game) {
    const json all = game.send({{"cmd", "objects"}, {"active", true}});
    for (const json& o : all.value("objects", json::array())) {
        for (const json& c : o["components"]) {
            if (c != "MenuAdHandler_Nimbrel") continue;
            const json r = game.send({{"cmd", "call"}, {"object", o["path"]}, {"component", c}, {"method", "Close"}});
            return r.value("ok", false);
        }
    }
    return false;
}

// Steps one frame at a time, giving the loopback server a moment between frames as a
// real-time run would, until `done` holds; returns every scene the game was in, in order.
// A menu ad in "BaseScene" is closed after it has been up for a second.
std::vector<std::string> stepThrough(test::GameProcess& game, const std::function<bool(const json&)>& done,
                                     int maxFrames = 900) {
    std::vector<std::string> scenes;
    json s = game.state();
    int inBaseScene = 0;
    for (int i = 0; i < maxFrames; ++i) {
        const std::string scene = s.value("scene", "?");
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        if (done(s)) break;
        if (scene == "BaseScene" && ++inBaseScene == 60) closeMenuAd(game);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        s = game.step(1);
        if (!s.value("ok", false)) break;
    }
    const std::string scene = s.value("scene", "?");
    if (scenes.back() != scene) scenes.push_back(scene);
    return scenes;
}

json field(test::GameProcess& game, const std::string& component, const std::string& name) {
    return game.send(
        {{"cmd", "field"}, {"object", "PluginManager"}, {"component", component}, {"field", name}})["value"];
}

bool inGame(const json& s) { return s.value("scene", "") == "Menu"; }

TEST(FrameworkStartupE2E, OnlineThroughBaseSceneWithTheServersDocumentsAndOneInstall) {
    MakerServerProcess server;
    ASSERT_TRUE(server.ok()) << "maker-server did not start (" << DS_MAKER_SERVER << ")";
    GameAssets assets;
    test::TempDir data;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        test::GameProcess game(data.path(), gameArgs(assets, pointedAt(server)));
        EXPECT_EQ(field(game, "PluginManager", "NextScene"), "Menu");
        const auto scenes = stepThrough(game, inGame);
        EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "BaseScene", "Menu"}));
        EXPECT_EQ(field(game, "PluginManager", "isInternetAvailable"), true);
        EXPECT_EQ(field(game, "ServerDataHandler", "commonSource"), "server");
        EXPECT_EQ(field(game, "ServerDataHandler", "baseSource"), "server");
        const json base = field(game, "ServerDataHandler", "BaseData");
        EXPECT_EQ(base["Promo"]["PromoCode"], "TREXTUESDAY") << "the server's game document, not the packaged one";
        const json common = field(game, "ServerDataHandler", "CommonData");
        EXPECT_EQ(common["ExitPage"]["Landscape_Link"], server.url("/exit.html"));
        // The install report goes out at the hand-over; give it a few frames to come back (and
        // the menu interstitial, which holds the game, the frames to close by itself).
        stepThrough(
            game,
            [&](const json&) { return game.state()["prefs"].value("CountIncreasedOnInstall", "") == "Increased"; },
            400);
        EXPECT_EQ(game.state()["prefs"].value("CountIncreasedOnInstall", ""), "Increased");
        EXPECT_EQ(game.quit(), 0);
        EXPECT_EQ(server.installs("com.nimbrel.dinosmash"), 1);
    }
}

TEST(FrameworkStartupE2E, OfflineStraightIntoTheGameWithTheDataFile) {
    GameAssets assets;
    test::TempDir data;
    // A loopback port nobody listens on: the internet check is refused at once.
    int port = 0;
    {
        httplib::Server probe;
        port = probe.bind_to_any_port("127.0.0.1");
    }
    test::GameProcess game(data.path(), gameArgs(assets, {"PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" +
                                                          std::to_string(port) + "/\""}));
    const auto scenes = stepThrough(game, inGame);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "Menu"}));
    EXPECT_EQ(field(game, "PluginManager", "isInternetAvailable"), false);
    EXPECT_EQ(field(game, "ServerDataHandler", "isInitilized"), false);
    EXPECT_TRUE(field(game, "ServerDataHandler", "BaseData").is_null());
    EXPECT_TRUE(fs::exists(data.path() + "/GameData.dat"));
    EXPECT_EQ(field(game, "GameDataHandler", "GameData"),
              json::parse(R"({"isPromoCodeApplied":false,"isRated":false})"));
    EXPECT_FALSE(game.state()["prefs"].contains("CountIncreasedOnInstall"));
    EXPECT_EQ(game.quit(), 0);
}

TEST(FrameworkStartupE2E, UpdateDialogAnsweredNoGoesOnIntoTheGame) {
    // The maker's files, with a game document that expects another version.
    test::TempDir root;
    fs::copy(fs::path(DS_SOURCE_DIR) / "assets" / "server", root.path(), fs::copy_options::recursive);
    {
        std::ifstream in(fs::path(root.path()) / "config" / "dinosmash.json");
        json doc = json::parse(in);
        doc["version"] = {{"armv7", "9.9"}, {"x86", "9.9"}};
        std::ofstream(fs::path(root.path()) / "config" / "dinosmash.json") << doc.dump(2);
    }
    MakerServerProcess server(root.path());
    ASSERT_TRUE(server.ok());
    GameAssets assets;
    test::TempDir data;
    test::GameProcess game(data.path(), gameArgs(assets, pointedAt(server)));
    stepThrough(
        game, [&](const json&) { return game.logContains(kUpdateDialog); }, 300);
    ASSERT_TRUE(game.logContains(kUpdateDialog));
    // The start-up waits for the answer.
    EXPECT_EQ(game.step(30)["scene"], "Init");
    const json answer = game.send({{"cmd", "native"}, {"method", "AlertCallback"}, {"arg", "no"}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    const auto scenes = stepThrough(game, inGame);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "BaseScene", "Menu"}));
    EXPECT_EQ(field(game, "NativeFunctionalities", "dialogMessage"), "") << "the dialog closed";
    EXPECT_EQ(game.quit(), 0);
}

// A copy of the game's assets (links) with one scene file cut short, as a damaged install has it.
class DamagedAssets {
public:
    explicit DamagedAssets(const std::string& scene) {
        const fs::path real = fs::path(DS_SOURCE_DIR) / "assets";
        fs::create_directories(fs::path(dir_.path()) / "scenes");
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "scenes")
                fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename());
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            if (e.path().filename() != scene + ".json")
                fs::create_symlink(e.path(), fs::path(dir_.path()) / "scenes" / e.path().filename());
        std::ifstream in(real / "scenes" / (scene + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(fs::path(dir_.path()) / "scenes" / (scene + ".json")) << text.substr(0, text.size() / 2);
    }
    std::string path() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

TEST(FrameworkStartupE2E, AGameSceneThatCannotBeReadEndsTheStartWithAClearError) {
    // Offline, the start-up goes straight to "Menu"; online, through "BaseScene".
    for (const char* scene : {"Menu", "BaseScene"}) {
        DamagedAssets assets(scene);
        test::TempDir data;
        std::vector<std::string> args = {"--headless", "--assets", assets.path(), "--data-dir", data.path()};
        std::unique_ptr<test::MakerServer> server;
        if (std::string(scene) == "Menu") {
            args.insert(args.end(), {"--set", "PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\""});
        } else {
            server = std::make_unique<test::MakerServer>();
            ASSERT_TRUE(server->ok());
            for (const std::string& s : server->pointedAt()) args.insert(args.end(), {"--set", s});
        }
        const test::GameRun run = test::runGame(args, "", 20);
        EXPECT_EQ(run.exitCode, 1) << scene << ": a black window for ever instead (killed: " << run.signal << ")";
        EXPECT_NE(run.err.find("the start-up could not open the game"), std::string::npos) << scene << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string(scene) + ".json"), std::string::npos) << "names the damaged file\n"
                                                                                 << run.err;
    }
}

}  // namespace
