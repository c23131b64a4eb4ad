// The log says what happened: a healthy start-up, online against the local maker server or
// offline, writes its progress at the info level and not one error line; the status lines
// keep their texts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/MakerServer.h"

using nlohmann::json;

namespace {

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

std::string errorsIn(const std::vector<std::string>& lines) {
    std::string errors;
    for (const std::string& l : lines)
        if (l.rfind("[error]", 0) == 0) errors += l + "\n";
    return errors;
}

// Settled steps (each frame waits for the requests in flight) until the game's menu is up; the
// menu ad in "BaseScene" is closed as the player would, after a second.
bool runToMenu(test::GameProcess& game) {
    for (int i = 0; i < 900; ++i) {
        const json s = game.send({{"cmd", "step"}, {"settle", true}});
        if (s.value("scene", "") == "Menu") return true;
        if (s.value("scene", "") == "BaseScene" && i % 60 == 59)
            for (const json& o : game.send({{"cmd", "objects"}, {"active", true}})["objects"])
                for (const json& c : o["components"])
                    if (c == "MenuAdHandler_Nimbrel")
                        game.send({{"cmd", "call"}, {"object", o["path"]}, {"component", c}, {"method", "Close"}});
    }
    return false;
}

TEST(LogLevelsE2E, AHealthyOnlineStartUpLogsItsProgressAsInfoAndNoError) {
    test::MakerServer server;
    ASSERT_TRUE(server.ok());
    test::TempDir data;
    test::GameProcess game(data.path(), server.gameArgs(true));
    ASSERT_TRUE(runToMenu(game));
    for (int i = 0; i < 120 && game.state()["prefs"].value("CountIncreasedOnInstall", "") != "Increased"; ++i)
        game.send({{"cmd", "step"}, {"settle", true}});
    game.step(60);
    EXPECT_EQ(game.quit(), 0);
    const auto lines = fileLines(game.logFile());
    EXPECT_TRUE(has(lines, "[info] Internet Available"));
    EXPECT_TRUE(has(lines, "[info] Download count increased Successfully"));
    EXPECT_TRUE(has(lines, "[info] Loading scene Menu"));
    EXPECT_EQ(errorsIn(lines), "");
}

TEST(LogLevelsE2E, AnOfflineStartUpIsNoErrorEither) {
    test::TempDir data;
    test::GameProcess game(data.path(),
                           {"--headless", "--set", "PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\""});
    ASSERT_TRUE(runToMenu(game));
    game.step(60);
    EXPECT_EQ(game.quit(), 0);
    const auto lines = fileLines(game.logFile());
    EXPECT_TRUE(has(lines, "[info] Internet Not Available"));
    EXPECT_EQ(errorsIn(lines), "");
}

}  // namespace
