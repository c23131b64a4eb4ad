/*
 * Boots the engine headless on the fixture's own temporary folder for each test, and advances it
 * only when the test asks for frames.
 */
#include "support/EngineFixture.h"

#include <filesystem>
#include <random>

#include "engine/app/AppRunner.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneLoader.h"

namespace test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    path_ = (fs::temp_directory_path() / ("ds-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void EngineFixture::SetUp() { eng::AppRunner::bootHeadless(data_.path(), &registerEverything); }

void EngineFixture::TearDown() { eng::AppRunner::shutdown(); }

void EngineFixture::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world().runFrame(dt);
}

void EngineFixture::stepSeconds(float seconds, float dt) {
    // Adding a half rounds to the nearest frame, so a quotient of 29.99 gives 30 and not 29.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    step(frames, dt);
}

void EngineFixture::loadScene(const std::string& name) {
    world().loadSceneNow(name);
    ASSERT_EQ(world().sceneName(), name) << "scene did not load: " << world().lastLoadError();
}

bool readFrame(eng::Image& into) { return eng::RenderSystem::current()->device().readPixels(into); }

void EngineFixture::restart() {
    // data_ is kept, so the second boot finds the files the first one left.
    eng::AppRunner::shutdown();
    eng::AppRunner::bootHeadless(data_.path(), &registerEverything);
}

}  // namespace test
