// A windowed game started as a player starts it (no automation) says in its log when the
// first frame of each scene it opens has been shown, after that scene's load: the start-up
// benchmark times the first menu frame by it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

TEST(FirstFrameShownE2E, EachOpenedSceneIsAnnouncedOnceAfterItsLoad) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    const std::string log = data.path() + "/engine.log";
    std::vector<std::string> args = {DS_BINARY, "--data-dir", data.path(), "--log", log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, DS_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    std::string text;
    for (int i = 0; i < 3000 && text.find("First frame shown: Menu") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = readAll(log);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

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
