// A windowed game started as a player starts it (no automation) says in its log when the
// first frame of each scene it opens has been shown, after that scene's load: the start-up
// benchmark times the first menu frame by it. Without automation the game follows its window's
// focus, so it runs on a desktop of its own: windows of tests running beside it would take the
// focus and pause it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

extern char** environ;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// An Xvfb of the test's own on a free display number; stopped when it goes.
struct PrivateDisplay {
    pid_t pid = -1;
    std::string name;
    PrivateDisplay() {
        namespace fs = std::filesystem;
        for (int n = 300 + getpid() % 200, tries = 0; tries < 200; ++tries, n = 300 + (n - 299) % 200) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            pid = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {});
            for (int i = 0; pid > 0 && i < 100 && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (pid > 0 && fs::exists(socket)) {
                name = ":" + std::to_string(n);
                return;
            }
            stop(pid);
            pid = -1;
        }
    }
    ~PrivateDisplay() { stop(pid); }
};

TEST(FirstFrameShownE2E, EachOpenedSceneIsAnnouncedOnceAfterItsLoad) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    PrivateDisplay display;
    ASSERT_FALSE(display.name.empty()) << "no Xvfb of the test's own could start";
    test::TempDir data;
    const std::string log = data.path() + "/engine.log";
    const pid_t pid = spawn({DS_BINARY, "--data-dir", data.path(), "--log", log}, {"DISPLAY=" + display.name});
    ASSERT_GT(pid, 0);
    std::string text;
    for (int i = 0; i < 3000 && text.find("First frame shown: Menu") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = readAll(log);
    }
    stop(pid);

    const size_t shown = text.find("First frame shown: Menu");
    ASSERT_NE(shown, std::string::npos) << text;
    const size_t loaded = text.find("Loading scene Menu");
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_LT(loaded, shown);
    EXPECT_EQ(text.find("First frame shown: Menu", shown + 1), std::string::npos);
    // The first scene of the build was shown before it, and announced before the menu loaded.
    const size_t first = text.find("First frame shown: Init");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, loaded);
}

}  // namespace
