// Rendered frames of the scenes with a water mirror, at 1280 x 800 (in a window; under Xvfb
// that is Mesa's software OpenGL): Palm Bay while the dinosaur walks past its sea, Maple
// Hill while it walks round its park fountain, and the menu with its fountain, each with the
// mirror reflection off and then on. The second of each pair also reports the reflection's own
// cost, the difference of the two frame times, in real time and in processor time (all the
// process's threads, software GL's included), which other work on a shared machine disturbs
// less, and what the mirror camera's pass adds in draw calls and triangles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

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
    double ms = 0, cpuMs = 0, drawCalls = 0, triangles = 0;
};

// The frame without the reflection, by scene, for the run with it that follows.
FrameCost& frameWithoutReflection(const std::string& scene) {
    static std::map<std::string, FrameCost> costs;
    return costs[scene];
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void renderedWaterFrame(benchmark::State& state, const char* scene, int level, bool reflection) {
    test::TempDir data;
    if (!bench::bootWindowedOrSkip(state, data.path())) return;
    if (level) PlayerPrefs::SetInt("Level", level);
    World& w = World::current();
    w.loadSceneNow(scene);
    for (MirrorReflection* m : w.findObjectsOfType<MirrorReflection>()) m->enableMirrorReflection = reflection;
    w.runFrame(1.0f / 60.0f);
    if (level) {
        Time::timeScale = 1;  // past the mission panel
        Input::SetVirtualAxis("Vertical", 1);
        Input::SetVirtualAxis("Horizontal", 0.4f);
    }
    for (int i = 0; i < 120; ++i) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    double drawCalls = 0, triangles = 0;
    for (auto _ : state) {
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
        if (RenderSystem* rs = RenderSystem::current()) {
            drawCalls += rs->device().stats().drawCalls;
            triangles += rs->device().stats().triangles;
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const FrameCost cost{
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames,
        (processCpuMs() - cpuStart) / frames, drawCalls / frames, triangles / frames};
    state.counters["cpu_ms"] = cost.cpuMs;
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = cost.drawCalls;
    state.counters["triangles"] = cost.triangles;
    if (RenderSystem* rs = RenderSystem::current()) state.counters["cameras"] = rs->camerasLastFrame();
    FrameCost& without = frameWithoutReflection(scene);
    if (!reflection) {
        without = cost;
    } else if (without.ms > 0) {
        state.counters["reflection_ms"] = cost.ms - without.ms;
        state.counters["reflection_cpu_ms"] = cost.cpuMs - without.cpuMs;
        state.counters["reflection_draw_calls"] = cost.drawCalls - without.drawCalls;
        state.counters["reflection_triangles"] = cost.triangles - without.triangles;
    }
    AppRunner::shutdown();
}

void BM_Level2RenderedFrameReflectionOff1280x800(benchmark::State& state) {
    renderedWaterFrame(state, "level2", 2, false);
}
BENCHMARK(BM_Level2RenderedFrameReflectionOff1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Level2RenderedFrameReflectionOn1280x800(benchmark::State& state) {
    renderedWaterFrame(state, "level2", 2, true);
}
BENCHMARK(BM_Level2RenderedFrameReflectionOn1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Level1RenderedFrameReflectionOff1280x800(benchmark::State& state) {
    renderedWaterFrame(state, "level1", 1, false);
}
BENCHMARK(BM_Level1RenderedFrameReflectionOff1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Level1RenderedFrameReflectionOn1280x800(benchmark::State& state) {
    renderedWaterFrame(state, "level1", 1, true);
}
BENCHMARK(BM_Level1RenderedFrameReflectionOn1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuRenderedFrameReflectionOff1280x800(benchmark::State& state) { renderedWaterFrame(state, "Menu", 0, false); }
BENCHMARK(BM_MenuRenderedFrameReflectionOff1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuRenderedFrameReflectionOn1280x800(benchmark::State& state) { renderedWaterFrame(state, "Menu", 0, true); }
BENCHMARK(BM_MenuRenderedFrameReflectionOn1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
