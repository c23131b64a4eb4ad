// Starts the engine in-process, headless, with a fresh data folder, and steps frames by hand.
#pragma once
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/AppRunner.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"

namespace test {

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of `dt` seconds each.
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames until `seconds` of real (unscaled) time have passed.
    void stepSeconds(float seconds, float dt = 1.0f / 60.0f);
    void loadScene(const std::string& name);
    eng::World& world() { return eng::World::current(); }
    // Restarts the engine on the same data folder, as a second run of the game would.
    void restart();

    TempDir data_;
};

// Registers the components the test binary knows besides the engine's own: every component of
// the game and framework (the same list the binary uses); nothing more in the engine's tests.
void registerEverything();

// Reads what the current frame drew (false when the device cannot).
bool readFrame(eng::Image& into);

// Starts the engine in a real window on a fresh data folder for each test (the test is skipped
// without a display or a window), and reads frames back before they are shown. `Base` is
// ::testing::Test or a ::testing::TestWithParam<...>; `Registrar` registers the test's
// components.
template <class Base = ::testing::Test, eng::AppRunner::Registrar Registrar = &registerEverything>
class WindowedFixture : public Base {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        if (!eng::AppRunner::bootWindowed(data_.path(), Registrar)) {
            eng::AppRunner::shutdown();
            GTEST_SKIP() << "no window";
        }
        booted_ = true;
    }
    void TearDown() override {
        if (booted_) eng::AppRunner::shutdown();
    }

    // Runs a frame and reads it back before it is shown.
    eng::Image frame() {
        eng::World::current().runFrame(1.0f / 60.0f);
        eng::Image shot;
        EXPECT_TRUE(readFrame(shot));
        eng::AppRunner::presentFrame();
        return shot;
    }

    TempDir data_;
    bool booted_ = false;
};

}  // namespace test
