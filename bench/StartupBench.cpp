// The time from the program's start to its first rendered menu frame, windowed, as a player
// starts it (no automation): the real binary is started and its log watched for the line the
// frame loop writes when a scene's first frame has been shown. Cold: a fresh data folder, so
// nothing the game keeps there (saved state, cached pictures) exists yet. Warm: the same data
// folder again, after a run that reached the menu.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Figures.h"
#include "support/EngineFixture.h"

extern char** environ;

namespace bench {

namespace {

constexpr const char* kShownLine = "First frame shown: Menu";

// Milliseconds from the spawn to the line in the log; -1 when it did not come in `limit` s.
double startToMenuFrame(const std::string& dataDir, double limit = 30) {
    const std::string log = dataDir + "/startup.log";
    std::remove(log.c_str());
    std::vector<std::string> args = {DS_BINARY, "--data-dir", dataDir, "--log", log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double t0 = wallSeconds();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, DS_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    double shownAt = -1;
    std::string seen;
    while (wallSeconds() - t0 < limit) {
        std::ifstream in(log);
        seen.assign(std::istreambuf_iterator<char>(in), {});
        if (seen.find(kShownLine) != std::string::npos) {
            shownAt = wallSeconds();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pid > 0) {
        // A player closing the window: the game saves and quits.
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    return shownAt < 0 ? -1 : (shownAt - t0) * 1000.0;
}

void runStartup(const Options& options) {
    if (!std::getenv("DISPLAY")) {
        skip("startup", "no DISPLAY");
        return;
    }
    const int rounds = options.rounds > 0 ? options.rounds : 5;
    test::TempDir warmDir;
    if (startToMenuFrame(warmDir.path()) < 0) {
        skip("startup", std::string("no \"") + kShownLine + "\" in the log");
        return;
    }
    std::vector<double> cold, warm;
    for (int r = 0; r < rounds; ++r) {
        test::TempDir fresh;
        const double c = startToMenuFrame(fresh.path());
        const double w = startToMenuFrame(warmDir.path());
        if (c >= 0) cold.push_back(c);
        if (w >= 0) warm.push_back(w);
    }
    if (!cold.empty()) report("startup.first_menu_frame.cold", median(cold), "ms");
    if (!warm.empty()) report("startup.first_menu_frame.warm", median(warm), "ms");
}

const bool registered =
    addFamily({"startup", "time from the program's start to its first rendered menu frame, windowed, warm and cold",
               &runStartup});

}  // namespace

}  // namespace bench
