// A frame of the first town while the dinosaur walks and pushes props: headless, and
// rendered at 1280 x 800 (in a window; under Xvfb that is Mesa's software OpenGL).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/AppRunner.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Level 1 with the mission panel closed and the dinosaur walking in a wide circle.
void startWalkingLevel() {
    PlayerPrefs::SetInt("Level", 1);
    World& w = World::current();
    w.loadSceneNow("level1");
    w.runFrame(1.0f / 60.0f);
    Time::timeScale = 1;  // past the mission panel
    Input::SetVirtualAxis("Vertical", 1);
    Input::SetVirtualAxis("Horizontal", 0.4f);
    for (int i = 0; i < 120; ++i) w.runFrame(1.0f / 60.0f);
}

// Grows the first town to `times` its props: the ground and every prop of the scene file
// (all but the dinosaurs) again beside it, one whole town's width apart per copy. The
// dinosaur walks in the original town; the copies only add to what a frame has to keep.
void addTownCopies(int times) {
    if (times <= 1) return;
    std::string text;
    if (!Assets::readText(SceneLoader::sceneFile("level1"), text)) return;
    const nlohmann::json file = nlohmann::json::parse(text);
    const SceneDesc scene = SceneLoader::readScene("level1");
    const auto& entries = file.at("objects");
    for (int copy = 1; copy < times; ++copy) {
        const glm::vec3 offset(130.0f * static_cast<float>(copy), 0, 0);
        for (size_t i = 0; i < scene.objects.size() && i < entries.size(); ++i) {
            const std::string prefab = entries[i].value("prefab", "");
            const bool prop = !prefab.empty() && prefab.rfind("Dino_", 0) != 0;
            if (!prop && scene.objects[i].name != "Town") continue;
            ObjectDesc d = scene.objects[i];
            d.position += offset;
            SceneLoader::instantiate(d);
        }
    }
}

void BM_Level1HeadlessFrameWalking(benchmark::State& state) {
    test::TempDir data;
    AppRunner::bootHeadless(data.path(), &test::registerEverything);
    startWalkingLevel();
    World& w = World::current();
    for (auto _ : state) w.runFrame(1.0f / 60.0f);
    AppRunner::shutdown();
}
BENCHMARK(BM_Level1HeadlessFrameWalking)->Unit(benchmark::kMillisecond);

// The same frame with the town's props doubled and quadrupled: what a frame costs should
// follow what runs, not how much the scene holds.
void BM_Level1HeadlessFrameWalkingProps(benchmark::State& state) {
    test::TempDir data;
    AppRunner::bootHeadless(data.path(), &test::registerEverything);
    startWalkingLevel();
    addTownCopies(static_cast<int>(state.range(0)));
    World& w = World::current();
    for (int i = 0; i < 30; ++i) w.runFrame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(w.allObjects().size());
    for (auto _ : state) w.runFrame(1.0f / 60.0f);
    AppRunner::shutdown();
}
BENCHMARK(BM_Level1HeadlessFrameWalkingProps)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Level1RenderedFrame1280x800(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    test::TempDir data;
    if (!AppRunner::bootWindowed(data.path(), &test::registerEverything)) {
        AppRunner::shutdown();
        state.SkipWithError("no window");
        return;
    }
    startWalkingLevel();
    World& w = World::current();
    for (auto _ : state) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (RenderSystem* rs = RenderSystem::current()) {
        state.counters["meshes"] = rs->device().stats().meshes;
        state.counters["draw_calls"] = rs->device().stats().drawCalls;
        state.counters["triangles"] = rs->device().stats().triangles;
    }
    AppRunner::shutdown();
}
BENCHMARK(BM_Level1RenderedFrame1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
