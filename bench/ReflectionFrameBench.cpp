// A rendered frame of Palm Bay at 1280 x 800 (in a window; under Xvfb that is Mesa's software
// OpenGL) while the dinosaur walks, with the sea's mirror reflection off and then on; the
// second also reports the reflection's own cost, the difference of the two frame times, in
// real time and in processor time (all the process's threads, software GL's included), which
// other work on a shared machine disturbs less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "ScenePlay.h"
#include "effects/MirrorReflection.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct FrameCost {
    double ms = 0, cpuMs = 0;
};

FrameCost& frameWithoutReflection() {
    static FrameCost cost;
    return cost;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void renderedPalmBayFrame(benchmark::State& state, bool reflection) {
    test::TempDir data;
    if (!bench::bootWindowedOrSkip(state, data.path())) return;
    PlayerPrefs::SetInt("Level", 2);
    World& w = World::current();
    w.loadSceneNow("level2");
    for (MirrorReflection* m : w.findObjectsOfType<MirrorReflection>()) m->enableMirrorReflection = reflection;
    w.runFrame(1.0f / 60.0f);
    Time::timeScale = 1;  // past the mission panel
    Input::SetVirtualAxis("Vertical", 1);
    Input::SetVirtualAxis("Horizontal", 0.4f);
    for (int i = 0; i < 120; ++i) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    const double cpuMs = (processCpuMs() - cpuStart) / frames;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (RenderSystem* rs = RenderSystem::current()) {
        state.counters["cameras"] = rs->camerasLastFrame();
        state.counters["draw_calls"] = rs->device().stats().drawCalls;
        state.counters["triangles"] = rs->device().stats().triangles;
    }
    if (!reflection) {
        frameWithoutReflection() = {ms, cpuMs};
    } else if (frameWithoutReflection().ms > 0) {
        state.counters["reflection_ms"] = ms - frameWithoutReflection().ms;
        state.counters["reflection_cpu_ms"] = cpuMs - frameWithoutReflection().cpuMs;
    }
    AppRunner::shutdown();
}

void BM_Level2RenderedFrameReflectionOff1280x800(benchmark::State& state) { renderedPalmBayFrame(state, false); }
BENCHMARK(BM_Level2RenderedFrameReflectionOff1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Level2RenderedFrameReflectionOn1280x800(benchmark::State& state) { renderedPalmBayFrame(state, true); }
BENCHMARK(BM_Level2RenderedFrameReflectionOn1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
