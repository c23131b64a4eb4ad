// The water's reflection in a real window (skipped without a display): the mirror camera draws
// only the part of its texture that the water samples, and the water looks exactly as it does
// when the whole texture is drawn. Before each look the texture is filled with magenta, so
// water that sampled beyond what was drawn would show it.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "effects/MirrorReflection.h"
#include "engine/app/AppRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Runs after the mirror's LateUpdate (it is made later) and overrides what the mirror set up
// for this frame's reflection.
class MirrorOverride : public Component {
public:
    enum class Mode { None, Magenta, WholeTexture };
    Mode mode = Mode::None;
    void LateUpdate() override {
        MirrorReflection* mirror = MirrorReflection::instance();
        Camera* camera = mirror ? mirror->m_ReflectionCamera.get() : nullptr;
        if (!camera) return;
        if (mode == Mode::Magenta) {
            camera->clearFlags = ClearMode::SolidColor;
            camera->backgroundColor = {1, 0, 1, 1};
            camera->cullingMask = 0;
        }
        if (mode != Mode::None) camera->ResetDrawnArea();
    }
    static void Reflect(ClassBuilder<MirrorOverride>&) {}
};

struct View {
    const char* name;
    const char* scene;
    int level;
    bool placeCamera;  // else the scene's own camera, as the menu shows it
    glm::vec3 eye, euler;
};

void registerWithOverride() {
    test::registerEverything();
    registerComponent<MirrorOverride>("MirrorOverride");
}

class MirrorWindowedTest : public test::WindowedFixture<::testing::TestWithParam<View>, &registerWithOverride> {};

bool magenta(glm::u8vec4 p) { return p.r > 150 && p.b > 150 && p.g < 100; }

TEST_P(MirrorWindowedTest, WaterLooksTheSameAsWithTheWholeTextureDrawn) {
    const View& v = GetParam();
    World& w = World::current();
    if (v.level) PlayerPrefs::SetInt("Level", v.level);
    ASSERT_TRUE(w.loadSceneNow(v.scene));
    for (int i = 0; i < 5; ++i) frame();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    if (v.placeCamera) {
        for (auto& c : camera->gameObject()->components())
            if (c.get() != camera) c->setEnabled(false);  // the follow camera
        camera->gameObject()->transform().setPosition(v.eye);
        camera->gameObject()->transform().setEulerAngles(v.euler);
    }
    Time::timeScale = 1;
    for (int i = 0; i < 60; ++i) frame();
    Time::timeScale = 0;  // from here on every frame shows the same moment
    auto* override = w.createObject("Override")->AddComponent<MirrorOverride>();
    MirrorReflection* mirror = MirrorReflection::instance();
    ASSERT_NE(mirror, nullptr);
    ASSERT_TRUE(mirror->m_ReflectionCamera);

    override->mode = MirrorOverride::Mode::Magenta;
    const Image poisoned = frame();
    override->mode = MirrorOverride::Mode::None;
    const Image clipped = frame();
    const Rect area = mirror->m_ReflectionCamera->drawnArea();
    override->mode = MirrorOverride::Mode::WholeTexture;
    const Image whole = frame();
    override->mode = MirrorOverride::Mode::None;

    ASSERT_EQ(clipped.width, whole.width);
    ASSERT_EQ(clipped.height, whole.height);
    long water = 0, differing = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            water += magenta(poisoned.at(x, y)) && !magenta(whole.at(x, y));
            const glm::ivec4 d = glm::abs(glm::ivec4(clipped.at(x, y)) - glm::ivec4(whole.at(x, y)));
            differing += std::max({d.r, d.g, d.b}) > 3;
        }
    const double pixels = static_cast<double>(whole.width) * whole.height;
    EXPECT_GT(water / pixels, 0.002) << v.name << ": the water shows its reflection in this view";
    EXPECT_LT(area.w * area.h, 0.95f) << v.name << ": only part of the texture is drawn";
    EXPECT_LT(differing / pixels, 0.0005) << v.name << ": " << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    WaterScenes, MirrorWindowedTest,
    ::testing::Values(View{"PalmBayTownWithTheSeaBeyond", "level2", 2, true, {3.6f, 10.6f, -20}, {22, 15, 0}},
                      View{"PalmBayHarbour", "level2", 2, true, {-10, 12, 25}, {28, 20, 0}},
                      View{"PalmBayAlongTheCoast", "level2", 2, true, {40, 9, 40}, {18, -60, 0}},
                      View{"MapleHillFountain", "level1", 1, true, {-20, 8, -10}, {30, -36, 0}},
                      View{"MenuFountain", "Menu", 0, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
