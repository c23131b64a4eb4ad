// The real scenes with water, loaded and run headless: the mirror of Palm Bay's sea, Maple
// Hill's park fountain and the menu's fountain makes its camera and hands the water its
// reflection; the water itself (layer 4) never shows in it. WaterDemo's overlay measures the
// frame rate and drives the water from its sliders and its toggle.
#include <gtest/gtest.h>

#include <cstdio>

#include "effects/FrameCount.h"
#include "effects/MirrorReflection.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Shader.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GuiContext.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class WaterScenesTest : public test::EngineFixture {};

TEST_F(WaterScenesTest, MirrorOfEachWaterSceneRunsAndLeavesTheWaterOutOfItsReflection) {
    struct Case {
        const char* scene;
        int level;
        const char* water;  // the mirror's object
        const char* mesh;
    } cases[] = {
        {"level2", 2, "Sea", "WaterSheet"},
        {"level1", 1, "Fountain1/Water", "WaterDisc"},
        {"Menu", 1, "Fountain/Water", "WaterDisc"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("Level", c.level);
        loadScene(c.scene);
        auto* device = test::RecordingDevice::install();
        step(3);
        MirrorReflection* mirror = MirrorReflection::instance();
        ASSERT_NE(mirror, nullptr) << c.scene;
        EXPECT_TRUE(mirror->gameObject()->path().ends_with(c.water)) << c.scene << ": " << mirror->gameObject()->path();
        MeshRenderer* water = mirror->oceanMaterial.get();
        ASSERT_NE(water, nullptr) << c.scene;
        EXPECT_EQ(water->mesh, c.mesh) << c.scene;
        EXPECT_EQ(water->gameObject()->layer, MirrorReflection::kNeverReflectedLayer) << c.scene;
        EXPECT_EQ(Shader::Find(water->shader), Shader::Find(Shader::kWater)) << c.scene;
        EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, 200) << c.scene;
        Camera* reflection = mirror->m_ReflectionCamera.get();
        ASSERT_NE(reflection, nullptr) << c.scene;
        Camera* main = Camera::main();
        ASSERT_NE(main, nullptr);
        EXPECT_LT(reflection->depth, main->depth) << c.scene;
        EXPECT_TRUE(water->material().matrices.contains("_ProjMatrix")) << c.scene;
        EXPECT_NE(water->material().textures.at("_ReflectionTex"), 0u) << c.scene;

        // The reflection camera draws first, mirrored, into the texture, and never the water.
        ASSERT_GE(device->cameras.size(), 2u) << c.scene;
        EXPECT_TRUE(device->cameras[0].invertCulling) << c.scene;
        EXPECT_NE(device->cameras[0].target, 0u) << c.scene;
        const MeshId waterMesh = RenderSystem::current()->meshFor(c.mesh);
        int waterInReflection = 0, waterInMain = 0, inReflection = 0;
        for (const auto& m : device->meshes) {
            if (m.camera == 0) ++inReflection;
            if (m.mesh == waterMesh) (m.camera == 0 ? waterInReflection : waterInMain)++;
        }
        EXPECT_GT(inReflection, 10) << c.scene << ": the town is in the reflection";
        EXPECT_EQ(waterInReflection, 0) << c.scene;
        EXPECT_GT(waterInMain, 0) << c.scene;
    }
}

TEST_F(WaterScenesTest, WaterDemoOverlayMeasuresFramesAndDrivesTheWater) {
    loadScene("WaterDemo");
    step();
    auto* overlay = world().findObjectOfType<FrameCount>();
    ASSERT_NE(overlay, nullptr);
    MirrorReflection* mirror = overlay->mirrorReflection.get();
    ASSERT_NE(mirror, nullptr) << "found the scene's mirror when created";
    step(60);
    EXPECT_NEAR(overlay->measuredRate(), 60, 1);
    // Its opacity goes to the mirror: blended, with the reflection.
    EXPECT_FLOAT_EQ(mirror->alpha, 0.7f);
    EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, 250);
    const Material& water = mirror->oceanMaterial->material();
    EXPECT_FLOAT_EQ(water.getFloat("_ReflectionIntensity", -1), 0.3f);
    EXPECT_FLOAT_EQ(water.getFloat("_ShoreLineIntensity", -1), 4.8f);

    auto captionAt = [](const std::string& text, GuiRect& where) {
        for (const GuiDrawCommand& c : GuiContext::recorded())
            if (c.kind == GuiDrawCommand::Kind::Text && c.text == text) {
                where = {c.min.x, c.min.y, c.max.x - c.min.x, c.max.y - c.min.y};
                return true;
            }
        return false;
    };
    GuiRect r;
    for (const char* caption :
         {"press w,s,a,d to move.", "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.", "light red",
          "light green", "light blue", "Shore line intensity:", "alpha:", "Mirror reflection", "Reflection intensity:"})
        EXPECT_TRUE(captionAt(caption, r)) << caption;
    char rate[32];
    std::snprintf(rate, sizeof rate, "frame:%.1f", overlay->measuredRate());
    EXPECT_TRUE(captionAt(rate, r)) << rate;
    // The toggle switches the mirror off: the reflection's slider goes, the level drops to 150.
    ASSERT_TRUE(captionAt("Mirror reflection", r));
    const glm::vec2 toggle{r.x - 10, r.y + r.height / 2};  // its box, left of the caption
    Input::queuePointer({toggle.x, 800 - toggle.y}, true);
    Input::queuePointer({toggle.x, 800 - toggle.y}, false);
    step(2);
    EXPECT_FALSE(mirror->enableMirrorReflection);
    EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, 150);
    EXPECT_FALSE(captionAt("Reflection intensity:", r));
    // The alpha slider at its right end: no further than 1 less its thumb, still blended.
    ASSERT_TRUE(captionAt("alpha:", r));
    const glm::vec2 end{r.x + 199, r.y + r.height + 8};
    Input::queuePointer({end.x, 800 - end.y}, true);
    Input::queuePointer({end.x, 800 - end.y}, false);
    step(2);
    EXPECT_NEAR(mirror->alpha, 0.9f, 1e-4f);
}

}  // namespace
