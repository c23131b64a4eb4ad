// Starts the engine in-process, headless, with a fresh data folder, and steps frames by hand.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"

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

}  // namespace test
