// One headless frame of a scene that is mostly drawing: a camera, a light, 200 mesh
// renderers, 20 particle systems, 40 screen textures and texts, a canvas with 40 layout
// elements and an immediate-mode label (300 components), on the null device.
#include <benchmark/benchmark.h>

#include "engine/app/AppRunner.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// A component of the benchmark's own, so it has to be registered before the scene is built. Its
// OnGUI issues one immediate-mode label each time it is called and keeps no state between frames.
class HudLabel : public Component {
public:
    void OnGUI() override { GUI::Label({10, 10, 200, 40}, "Score: 1200"); }
    static void Reflect(ClassBuilder<HudLabel>&) {}
};

void buildDrawingScene() {
    World& w = World::current();
    GameObject* cam = w.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 5, -20});
    cam->AddComponent<Camera>();
    w.createObject("Sun")->AddComponent<Light>();
    const char* meshes[] = {"cube", "sphere", "cylinder", "cone"};
    for (int i = 0; i < 200; ++i) {
        GameObject* o = w.createObject("Prop" + std::to_string(i));
        // Twenty columns two units apart, and i / 20 in integer division picks one of ten rows:
        // prop 47 is column 7, row 2, so it stands at x = 7 * 2 - 20 = -6, z = 4. The camera at z
        // = -20 is in front of the first row.
        o->transform().setPosition({static_cast<float>(i % 20) * 2 - 20, 0, static_cast<float>(i / 20) * 2});
        auto* r = o->AddComponent<MeshRenderer>();
        // The mesh repeats every four props and the texture alternates, so spheres and cones (odd
        // i) carry town_brick while cubes and cylinders do not.
        r->mesh = meshes[i % 4];
        r->texture = i % 2 ? "town_brick" : "";
    }
    for (int i = 0; i < 20; ++i) {
        auto* ps = w.createObject("Sparks" + std::to_string(i))->AddComponent<ParticleSystem>();
        ps->loop = true;
        ps->rateOverTime = 20;
        ps->burstCount = 10;
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* o = w.createObject("Icon" + std::to_string(i));
        // x steps from 0 to 0.95 and z cycles through 0, 1 and 2; icon 7 gets (0.35, 0.9, 1).
        o->transform().setPosition({0.05f * static_cast<float>(i), 0.9f, static_cast<float>(i % 3)});
        o->AddComponent<GUITexture>()->texture = "level_pause_button";
        GameObject* t = w.createObject("Text" + std::to_string(i));
        t->transform().setPosition({0.05f * static_cast<float>(i), 0.8f, 1});
        t->AddComponent<GUIText>()->text = "00:59";
    }
    GameObject* canvas = w.createObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject* b = w.createObject("Button" + std::to_string(i), canvas);
        // Five columns by four rows: button 13 has x = 13 % 5 - 2 = 1 and y = 13 / 5 - 2 = 0.
        b->transform().setLocalPosition({static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0});
        b->AddComponent<UIImage>()->picture = "level_resume_button";
        b->AddComponent<UIText>()->text = "RESUME";
    }
    w.createObject("Hud")->AddComponent<HudLabel>();
}

void BM_HeadlessDrawingFrame300Components(benchmark::State& state) {
    // Declared first so that the folder is still there when shutdown runs at the end.
    test::TempDir data;
    AppRunner::bootHeadless(data.path(), &test::registerEverything);
    registerComponent<HudLabel>("HudLabel");
    buildDrawingScene();
    World& w = World::current();
    // One simulated second runs untimed, which keeps the scene's first frames out of the figure.
    for (int i = 0; i < 60; ++i) w.runFrame(1.0f / 60.0f);
    for (auto _ : state) w.runFrame(1.0f / 60.0f);
    AppRunner::shutdown();
}
BENCHMARK(BM_HeadlessDrawingFrame300Components)->Unit(benchmark::kMicrosecond);

}  // namespace
