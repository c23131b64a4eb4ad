// A frame of the towns while the dinosaur walks and pushes props: level 1 headless, and both
// levels rendered at 1280 x 800 (in a window; under Xvfb that is Mesa's software OpenGL). The
// rendered ones also give the processor time per frame of the main thread (the game, and the
// driver's vertex work, triangle setup and binning, which wait for nothing else) and of all the
// process's threads (the driver's rasterising threads too): on a loaded machine these move far
// less than the frame rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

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

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A level with the mission panel closed and the dinosaur walking in a wide circle.
void startWalkingLevel(int level = 1) {
    PlayerPrefs::SetInt("Level", level);
    World& w = World::current();
    w.loadSceneNow("level" + std::to_string(level));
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

void renderedLevelFrame(benchmark::State& state, int level) {
    test::TempDir data;
    if (!bench::bootWindowedOrSkip(state, data.path())) return;
    startWalkingLevel(level);
    World& w = World::current();
    const double mainStart = cpuMs(CLOCK_THREAD_CPUTIME_ID), allStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["main_thread_cpu_ms"] = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames;
    state.counters["cpu_ms"] = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - allStart) / frames;
    if (RenderSystem* rs = RenderSystem::current()) {
        state.counters["meshes"] = rs->device().stats().meshes;
        state.counters["draw_calls"] = rs->device().stats().drawCalls;
        state.counters["triangles"] = rs->device().stats().triangles;
    }
    AppRunner::shutdown();
}

void BM_Level1RenderedFrame1280x800(benchmark::State& state) { renderedLevelFrame(state, 1); }
BENCHMARK(BM_Level1RenderedFrame1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Level2RenderedFrame1280x800(benchmark::State& state) { renderedLevelFrame(state, 2); }
BENCHMARK(BM_Level2RenderedFrame1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
