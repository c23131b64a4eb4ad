// Round things small on screen are drawn with fewer segments: each coarser form keeps its
// outline within a third of a pixel of a true circle at the sizes it is chosen for, and in a
// window a far sphere costs fewer triangles than the same sphere near.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/app/AppRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Largest gap between the mesh's outline and a circle of radius 0.5, in the mesh's units: at
// the midpoints between neighbouring vertices of its widest ring (the equator of a sphere,
// the rim of a cylinder).
float outlineError(const MeshData& m) {
    std::map<int, std::vector<float>> rings;  // by height in tenths of a millimetre
    for (const glm::vec3& p : m.positions)
        if (glm::length(glm::vec2(p.x, p.z)) > 0.499f)
            rings[static_cast<int>(std::lround(p.y * 1e4f))].push_back(std::atan2(p.z, p.x));
    std::vector<float> angles;
    for (auto& [height, ring] : rings)
        if (ring.size() > angles.size()) angles = ring;
    if (angles.size() < 3) return 0.5f;  // no full-width ring: the outline falls short
    std::sort(angles.begin(), angles.end());
    float widest = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        const float next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + glm::two_pi<float>();
        widest = std::max(widest, next - angles[i]);
    }
    return 0.5f * (1 - std::cos(widest / 2));
}

TEST(DetailLevelsTest, ACoarserFormKeepsItsOutlineWithinAThirdOfAPixel) {
    for (const char* name : {"sphere", "cylinder"}) {
        const MeshData* full = MeshLibrary::find(name);
        ASSERT_NE(full, nullptr);
        size_t previous = 0;
        for (float pixels = 1; pixels < 60; pixels *= 1.15f) {
            const std::string form = MeshLibrary::detailFor(name, pixels);
            const MeshData* m = MeshLibrary::find(form);
            ASSERT_NE(m, nullptr) << form;
            // The outline error, scaled from a radius of 0.5 to `pixels`.
            if (form != name) {
                EXPECT_LE(outlineError(*m) * pixels / 0.5f, 1.0f / 3.0f + 1e-4f) << form << " at " << pixels << " px";
            }
            EXPECT_LE(m->triangleCount(), full->triangleCount()) << form;
            EXPECT_GE(m->triangleCount(), previous) << "bigger on screen, never coarser: " << form;
            previous = m->triangleCount();
            const Bounds b = m->bounds();
            EXPECT_NEAR(b.size().x, full->bounds().size().x, 1e-4f) << form;
            EXPECT_NEAR(b.size().y, full->bounds().size().y, 1e-4f) << form;
        }
        EXPECT_LT(MeshLibrary::find(MeshLibrary::detailFor(name, 2))->triangleCount(), full->triangleCount() / 2);
        EXPECT_EQ(MeshLibrary::detailFor(name, 100), name);
    }
    EXPECT_EQ(MeshLibrary::detailFor("cube", 1), "cube") << "only round things have coarser forms";
    EXPECT_EQ(MeshLibrary::find("sphere@2"), nullptr);
    EXPECT_EQ(MeshLibrary::find("cube@8"), nullptr);
}

TEST(DetailLevelsTest, AFarSphereIsDrawnWithFewerTrianglesThanANearOne) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
    test::TempDir data;
    if (!AppRunner::bootWindowed(data.path())) {
        AppRunner::shutdown();
        GTEST_SKIP() << "no window";
    }
    World& w = World::current();
    GameObject* cam = w.createObject("Camera");
    cam->AddComponent<Camera>();
    GameObject* ball = w.createObject("Ball");
    auto* r = ball->AddComponent<MeshRenderer>();
    r->mesh = "sphere";
    const int full = static_cast<int>(MeshLibrary::find("sphere")->triangleCount());
    struct Case {
        float distance;
        bool coarser;
    };
    for (const Case c : {Case{3, false}, Case{300, true}, Case{4, false}}) {
        ball->transform().setPosition({0, 0, c.distance});
        w.runFrame(1.0f / 60.0f);
        AppRunner::presentFrame();
        const RenderStats& s = RenderSystem::current()->device().stats();
        EXPECT_EQ(s.meshes, 1) << c.distance;
        if (c.coarser)
            EXPECT_LT(s.triangles, full / 4) << c.distance;
        else
            EXPECT_EQ(s.triangles, full) << c.distance;
    }
    AppRunner::shutdown();
}

}  // namespace
