// A reminder that falls due is handed to the desktop's notify-send in a window, with its texts
// as plain arguments (never through a shell), and only logged headless.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/Application.h"
#include "platform/native/DesktopNotifier.h"
#include "support/EngineFixture.h"

namespace {

// A notify-send of our own, first on PATH, that writes its arguments one per line.
class FakeNotifySend {
public:
    FakeNotifySend() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string script = dir_.path() + "/notify-send";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out() << ".tmp'\n"
                              << "mv '" << out() << ".tmp' '" << out() << "'\n";
        chmod(script.c_str(), 0755);
        setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeNotifySend() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string out() const { return dir_.path() + "/args.txt"; }
    // The arguments it was started with, waiting a moment for it to run.
    std::vector<std::string> args() const {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(out());
            if (in) {
                std::vector<std::string> lines;
                for (std::string l; std::getline(in, l);) lines.push_back(l);
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

private:
    test::TempDir dir_;
    std::string oldPath_;
};

TEST(DesktopNotifierTest, AWindowedRunHandsTheTextsToNotifySendAsPlainArguments) {
    FakeNotifySend fake;
    const bool headless = eng::Application::headless;
    eng::Application::headless = false;
    const bool shown = platform::DesktopNotifier::show("Dino Smash", "$(touch /tmp/owned) -- \"come back\"; -x");
    eng::Application::headless = headless;
    ASSERT_TRUE(shown);
    EXPECT_EQ(fake.args(), (std::vector<std::string>{"--app-name=Dino Smash", "--", "Dino Smash",
                                                     "$(touch /tmp/owned) -- \"come back\"; -x"}));
}

TEST(DesktopNotifierTest, HeadlessNothingIsStarted) {
    FakeNotifySend fake;
    const bool headless = eng::Application::headless;
    eng::Application::headless = true;
    EXPECT_FALSE(platform::DesktopNotifier::show("Dino Smash", "Come back"));
    eng::Application::headless = headless;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::ifstream(fake.out()).good());
}

}  // namespace
