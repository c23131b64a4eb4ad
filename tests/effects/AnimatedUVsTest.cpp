// Scrolling textures: the offset grows by rate x 0.1 x frame time every frame and reaches the
// renderer's main texture only while the renderer is enabled.
#include <gtest/gtest.h>

#include "effects/AnimatedUVs.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class AnimatedUVsTest : public test::EngineFixture {};

TEST_F(AnimatedUVsTest, OffsetGrowsWithRateAndFrameTime) {
    struct Case {
        glm::vec2 rate;
        int frames;
        float dt;
        glm::vec2 offset;
    } cases[] = {
        {{0.0001f, 0}, 60, 1.0f / 60, {0.00001f, 0}},  // the default rate, one second
        {{2, -1}, 30, 0.05f, {0.3f, -0.15f}},
        {{0.5f, 0.25f}, 10, 0.1f, {0.05f, 0.025f}},
    };
    for (const Case& c : cases) {
        GameObject* o = world().createObject("Water");
        auto* r = o->AddComponent<MeshRenderer>();
        auto* uv = o->AddComponent<AnimatedUVs>();
        uv->uvAnimationRate = c.rate;
        step(c.frames, c.dt);
        EXPECT_NEAR(uv->uvOffset.x, c.offset.x, 1e-6f) << c.rate.x;
        EXPECT_NEAR(uv->uvOffset.y, c.offset.y, 1e-6f) << c.rate.x;
        EXPECT_EQ(r->textureOffset, uv->uvOffset);
        Destroy(o);
        step();
    }
}

TEST_F(AnimatedUVsTest, DisabledRendererKeepsItsOffsetWhileTheScrollGoesOn) {
    GameObject* o = world().createObject("Water");
    auto* r = o->AddComponent<MeshRenderer>();
    auto* uv = o->AddComponent<AnimatedUVs>();
    uv->uvAnimationRate = {1, 0};
    step(10, 0.1f);
    const glm::vec2 shown = r->textureOffset;
    EXPECT_NEAR(shown.x, 0.1f, 1e-6f);
    r->setEnabled(false);
    step(10, 0.1f);
    EXPECT_EQ(r->textureOffset, shown);
    EXPECT_NEAR(uv->uvOffset.x, 0.2f, 1e-6f);
    // Another texture name or material number has no offset to set here.
    r->setEnabled(true);
    uv->textureName = "_BumpMap";
    step(10, 0.1f);
    EXPECT_EQ(r->textureOffset, shown);
}

}  // namespace
