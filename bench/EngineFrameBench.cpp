// One headless frame of a busy scene (500 dynamic bodies, 300 scripted components), and
// start-up to the first frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/AppRunner.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Turns its object about y by speed * 0.016 in each Update, 0.48 at the default speed, whatever
// time step runFrame is given.
class Spinner : public Component {
public:
    float speed = 30;
    void Update() override { transform()->rotate({0, 1, 0}, speed * 0.016f); }
    static void Reflect(ClassBuilder<Spinner>& c) { c.field("speed", &Spinner::speed); }
};

void buildBusyScene() {
    World& w = World::current();
    GameObject* ground = w.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 500; ++i) {
        GameObject* o = w.createObject("Crate" + std::to_string(i));
        // Crates stand in two layers of 25 by 10, two units apart. Crate 260 gets x = 10 * 2 - 25
        // = -5, y = 1.5 and z = -10, directly above crate 10.
        o->transform().setPosition({static_cast<float>(i % 25) * 2.0f - 25, 0.5f + static_cast<float>(i / 250),
                                    static_cast<float>((i / 25) % 10) * 2.0f - 10});
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 300; ++i) w.createObject("Spinner" + std::to_string(i))->AddComponent<Spinner>();
}

// Google Benchmark may call this several times while it looks for an iteration count, so each call
// boots, builds and shuts down its own world. Only the frames in the state loop are timed.
void BM_HeadlessFrame500Bodies300Components(benchmark::State& state) {
    test::TempDir data;
    AppRunner::bootHeadless(data.path(), &test::registerEverything);
    // Comes after the boot and before the scene that adds Spinners is built.
    registerComponent<Spinner>("Spinner");
    buildBusyScene();
    World& w = World::current();
    for (int i = 0; i < 200; ++i) w.runFrame(1.0f / 60.0f);  // let the pile settle as in play
    for (auto _ : state) w.runFrame(1.0f / 60.0f);
    AppRunner::shutdown();
}
BENCHMARK(BM_HeadlessFrame500Bodies300Components)->Unit(benchmark::kMillisecond);

// The whole cycle is inside the timed loop, so the figure also holds the making and removal of the
// temporary directory and the shutdown, not just the way to the first frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        test::TempDir data;
        AppRunner::bootHeadless(data.path(), &test::registerEverything);
        World::current().loadSceneNow(SceneLoader::buildOrder().empty() ? "EngineDemo"
                                                                        : SceneLoader::buildOrder().front());
        World::current().runFrame(1.0f / 60.0f);
        AppRunner::shutdown();
    }
}
// The count is fixed at ten because each iteration is a complete boot.
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
