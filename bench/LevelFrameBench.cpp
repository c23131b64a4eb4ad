// A frame of the first town while the dinosaur walks and pushes props: headless, and
// rendered at 1280 x 800 (in a window; under Xvfb that is Mesa's software OpenGL).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ScenePlay.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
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

void BM_Level1HeadlessFrameWalking(benchmark::State& state) {
    test::TempDir data;
    AppRunner::bootHeadless(data.path(), &test::registerEverything);
    startWalkingLevel();
    World& w = World::current();
    for (auto _ : state) w.runFrame(1.0f / 60.0f);
    AppRunner::shutdown();
}
BENCHMARK(BM_Level1HeadlessFrameWalking)->Unit(benchmark::kMillisecond);

void BM_Level1RenderedFrame1280x800(benchmark::State& state) {
    test::TempDir data;
    if (!bench::bootWindowedOrSkip(state, data.path())) return;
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
