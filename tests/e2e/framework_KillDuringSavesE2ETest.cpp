// The real game killed (SIGKILL) at random moments while it saves: through the start-up,
// which writes GameData.dat, and through frames that change the preferences, each of which
// writes the store. After every kill the files decode and the preferences hold one of the
// values the game was given; the next start finds nothing to set aside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/serial/BinaryRecordReader.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRuns = 25;
constexpr int kRounds = 4000;

// A port nothing listens on, so the start-up goes the offline way at once.
std::string refusedProbe() { return "PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\""; }

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the game on `dataDir` and feeds it rounds of "change a preference, run a frame"
// until it is killed `afterMs` later.
void runAndKill(const std::string& dataDir, int afterMs) {
    int toGame[2];
    ASSERT_EQ(pipe(toGame), 0);
    std::vector<std::string> args = {DS_BINARY, "--automation",          "--headless", "--data-dir",  dataDir,
                                     "--log",   dataDir + "/engine.log", "--set",      refusedProbe()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, toGame[1]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, DS_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    ASSERT_EQ(rc, 0);
    signal(SIGPIPE, SIG_IGN);

    std::thread feeder([fd = toGame[1]] {
        for (int round = 0; round < kRounds; ++round) {
            const std::string lines = json{{"cmd", "prefs"}, {"set", {{"round", round}, {"dino", "Croc3"}}}}.dump() +
                                      "\n" + R"({"cmd":"step"})" + "\n";
            if (write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) break;
        }
        close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    feeder.join();
}

TEST(KillDuringSavesE2E, EveryKillLeavesReadableFiles) {
    test::TempDir data;
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> moment(0, 400);
    int withPrefs = 0, withRecord = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int afterMs = moment(rng);
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(afterMs) + " ms");
        runAndKill(data.path(), afterMs);

        const fs::path record = fs::path(data.path()) / "GameData.dat";
        if (fs::exists(record)) {
            const std::string bytes = readFile(record);
            std::string error;
            EXPECT_TRUE(eng::BinaryRecordReader::read(std::vector<uint8_t>(bytes.begin(), bytes.end()), error))
                << "GameData.dat: " << error;
            ++withRecord;
        }
        const fs::path prefs = fs::path(data.path()) / "prefs.json";
        if (fs::exists(prefs)) {
            const json j = json::parse(readFile(prefs), nullptr, false);
            ASSERT_TRUE(j.is_object()) << "prefs.json: " << readFile(prefs);
            if (j.contains("round")) {
                EXPECT_TRUE(j["round"].is_number_integer() && j["round"] >= 0 && j["round"] < kRounds) << j.dump();
                EXPECT_EQ(j["dino"], "Croc3");
                ++withPrefs;
            }
        }
    }
    std::cout << "[ figures  ] " << kRuns << " kills; GameData.dat present after " << withRecord
              << ", a preference round after " << withPrefs << "\n";
    EXPECT_GT(withPrefs, 0) << "no kill came late enough to find saved preferences";

    // A last, ordinary start on what the kills left: nothing is unreadable.
    test::GameProcess game(data.path(), {"--headless", "--set", refusedProbe()});
    EXPECT_TRUE(game.step(30)["ok"].get<bool>());
    EXPECT_EQ(game.quit(), 0);
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
}

}  // namespace
