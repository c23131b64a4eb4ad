// The water mirror in a small world of its own: the shader level table, the mirrored camera's
// matrices against values worked out by hand, the shared texture and the reflection camera's
// life, and the culling flip around its renders. Headless: the matrices are the same as in a
// window, the null device draws nothing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "effects/MirrorReflection.h"
#include "effects/ReflectionCameraControl.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Shader.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

void expectMatrixNear(const glm::mat4& got, const glm::mat4& want, float tol, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], tol) << what << " row " << r << " col " << c;
}

// Rows as written on paper, into GLM's columns.
glm::mat4 rows(const glm::vec4& r0, const glm::vec4& r1, const glm::vec4& r2, const glm::vec4& r3) {
    return glm::transpose(glm::mat4(r0, r1, r2, r3));
}

class MirrorReflectionTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        device_ = test::RecordingDevice::install();
    }

    Camera* mainCamera(glm::vec3 position, glm::vec3 euler) {
        GameObject* o = world().createObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    MirrorReflection* water(const std::string& name, glm::vec3 position, glm::vec3 euler = glm::vec3(0),
                            glm::vec3 scale = glm::vec3(1), bool withRenderer = true) {
        GameObject* o = world().createObject(name);
        o->layer = MirrorReflection::kNeverReflectedLayer;
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        o->transform().setLocalScale(scale);
        if (withRenderer) {
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = "WaterSheet";
            r->shader = std::string(Shader::kWater);
        }
        return o->AddComponent<MirrorReflection>();
    }
    Camera* reflectionCamera(MirrorReflection* m) { return m->m_ReflectionCamera.get(); }
    Material& materialOf(MirrorReflection* m) { return m->oceanMaterial->material(); }

    test::RecordingDevice* device_ = nullptr;
};

TEST_F(MirrorReflectionTest, ShaderLevelFollowsTheReflectionSwitchAndTheClampedOpacity) {
    struct Case {
        bool reflection;
        float alpha, storedAlpha;
        int level;
    } cases[] = {
        {true, 1, 1, 200},    {true, 0.5f, 0.5f, 250}, {false, 1, 1, 100},    {false, 0.5f, 0.5f, 150},
        {true, 1.7f, 1, 200}, {false, 1.7f, 1, 100},   {true, -0.3f, 0, 250}, {false, 0.999f, 0.999f, 150},
    };
    mainCamera({0, 3, -10}, {20, 0, 0});
    MirrorReflection* m = water("Water", {0, 0, 0});
    // Another renderer of the same shader draws at the level the mirror sets on the shader.
    GameObject* other = world().createObject("Pool");
    auto* pool = other->AddComponent<MeshRenderer>();
    pool->shader = std::string(Shader::kWater);
    for (const Case& c : cases) {
        m->enableMirrorReflection = c.reflection;
        m->alpha = c.alpha;
        step();
        const std::string what = "reflection " + std::to_string(c.reflection) + ", alpha " + std::to_string(c.alpha);
        EXPECT_FLOAT_EQ(m->alpha, c.storedAlpha) << what;
        EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, c.level) << what;
        EXPECT_FLOAT_EQ(materialOf(m).getFloat("_Alpha", -1), c.storedAlpha) << what;
        EXPECT_EQ(pool->materialForDraw(0).shaderLod, c.level) << what;
    }
}

TEST_F(MirrorReflectionTest, ReflectionMatrixMatchesHandWorkedPlanes) {
    struct Case {
        glm::vec4 plane;
        glm::mat4 want;
    } cases[] = {
        // The water at y = 0.5: y flips about it.
        {{0, 1, 0, -0.5f}, rows({1, 0, 0, 0}, {0, -1, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1})},
        // A slope with normal (0.6, 0.8, 0), 2 from the origin.
        {{0.6f, 0.8f, 0, -2}, rows({0.28f, -0.96f, 0, 2.4f}, {-0.96f, -0.28f, 0, 3.2f}, {0, 0, 1, 0}, {0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        glm::mat4 m(0);
        MirrorReflection::CalculateReflectionMatrix(m, c.plane);
        expectMatrixNear(m, c.want, 1e-5f, "plane " + std::to_string(c.plane.x));
        // A point on the plane stays; the normal turns round.
        const glm::vec3 n(c.plane);
        const glm::vec3 onPlane = -n * c.plane.w;
        EXPECT_NEAR(glm::length(glm::vec3(m * glm::vec4(onPlane, 1)) - onPlane), 0, 1e-5f);
        EXPECT_NEAR(glm::length(glm::vec3(m * glm::vec4(n, 0)) + n), 0, 1e-5f);
    }
}

TEST_F(MirrorReflectionTest, ObliqueProjectionMatchesHandWorkedPlanes) {
    // 90 degrees, square, near 1, far 10: third row (0, 0, -11/9, -20/9), fourth (0, 0, -1, 0).
    const glm::mat4 p = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 10.0f);
    struct Case {
        glm::vec4 clip;
        glm::vec4 thirdRow;
    } cases[] = {
        // The plane z = -2 facing the camera: the near plane moves to 2, the far stays at 10.
        {{0, 0, -1, -2}, {0, 0, -1.5f, -5}},
        // The plane y = -1 facing up: q = (0, 1, -1, 0.1), c = clip * 2 / 1.1.
        {{0, 1, 0, 1}, {0, 2 / 1.1f, 1, 2 / 1.1f}},
    };
    for (const Case& c : cases) {
        glm::mat4 m = p;
        MirrorReflection::CalculateObliqueMatrix(m, c.clip);
        const std::string what = "clip plane " + std::to_string(c.clip.y);
        for (int col = 0; col < 4; ++col) {
            EXPECT_NEAR(m[col][2], c.thirdRow[col], 1e-5f) << what << " column " << col;
            for (int row : {0, 1, 3}) EXPECT_FLOAT_EQ(m[col][row], p[col][row]) << what;
        }
        // Points on the clip plane land on the near plane (depth -1).
        const glm::vec4 onPlane = c.clip.z != 0 ? glm::vec4(0.3f, -0.2f, -2, 1) : glm::vec4(0.4f, -1, -5, 1);
        const glm::vec4 clipped = m * onPlane;
        EXPECT_NEAR(clipped.z / clipped.w, -1, 1e-5f) << what;
    }
    EXPECT_EQ(MirrorReflection::sgn(2.5f), 1);
    EXPECT_EQ(MirrorReflection::sgn(-0.1f), -1);
    EXPECT_EQ(MirrorReflection::sgn(0), 0);
}

TEST_F(MirrorReflectionTest, MirroredCameraSeesFromBelowTheWaterWithTheNearPlaneOnIt) {
    Camera* cam = mainCamera({2, 5, -10}, {25, 10, 0});
    MirrorReflection* m = water("Water", {0, 1, 0});
    step();
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    // Plane y = 1.1 (pushed by the clip offset): the eye mirrored to y = 2.2 - 5.
    const glm::vec3 eye = glm::vec3(glm::inverse(refl->worldToCameraMatrix())[3]);
    EXPECT_NEAR(eye.x, 2, 1e-4f);
    EXPECT_NEAR(eye.y, -2.8f, 1e-4f);
    EXPECT_NEAR(eye.z, -10, 1e-4f);
    EXPECT_FLOAT_EQ(refl->depth, cam->depth - 1);
    EXPECT_FLOAT_EQ(refl->fieldOfView, cam->fieldOfView);
    // Layer 4 never shows; the rest of the mirror's layers do.
    EXPECT_EQ(refl->cullingMask, ~16);
    m->m_ReflectLayers = 1 | 16 | 256;
    step();
    EXPECT_EQ(refl->cullingMask, 1 | 256);
    // The explicit view decides what it sees; its object stands at the source camera, turned
    // by the source's yaw and roll only.
    EXPECT_NEAR(glm::length(refl->gameObject()->transform().position() - glm::vec3(2, 5, -10)), 0, 1e-4f);
    EXPECT_NEAR(refl->gameObject()->transform().eulerAngles().y, 10, 1e-3f);
    EXPECT_NEAR(refl->gameObject()->transform().eulerAngles().x, 0, 1e-3f);
    // Something below the water lies in front of the oblique near plane: clipped away.
    const glm::vec4 below = refl->projectionMatrix() * refl->worldToCameraMatrix() * glm::vec4(0, 0.5f, 5, 1);
    EXPECT_LT(below.z / below.w, -1);
    const glm::vec4 above = refl->projectionMatrix() * refl->worldToCameraMatrix() * glm::vec4(0, 3, 5, 1);
    EXPECT_GT(above.z / above.w, -1);
}

TEST_F(MirrorReflectionTest, PlaneTiltedNinetyDegreesIsAVerticalMirror) {
    mainCamera({0, 1, -10}, {0, 0, 0});
    // Turned 90 degrees about x, the water's up direction is +z: a wall of water at z = 5.
    MirrorReflection* m = water("Wall", {0, 0, 5}, {90, 0, 0});
    m->m_ClipPlaneOffset = 0;
    step();
    const glm::vec3 up = m->transform()->up();
    EXPECT_NEAR(glm::length(glm::abs(up) - glm::vec3(0, 0, 1)), 0, 1e-5f);
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    // The eye at z = -10 mirrors to z = 20; height and side stay.
    const glm::vec3 eye = glm::vec3(glm::inverse(refl->worldToCameraMatrix())[3]);
    EXPECT_NEAR(eye.x, 0, 1e-4f);
    EXPECT_NEAR(eye.y, 1, 1e-4f);
    EXPECT_NEAR(eye.z, 20, 1e-4f);
}

TEST_F(MirrorReflectionTest, MirrorWithoutAMaterialDoesNothing) {
    mainCamera({0, 3, -10}, {20, 0, 0});
    MirrorReflection* m = water("Bare", {0, 0, 0}, glm::vec3(0), glm::vec3(1), false);
    step(3);
    EXPECT_EQ(m->alpha, 1);
    m->alpha = 3;
    step();
    EXPECT_EQ(m->alpha, 3) << "not even the opacity is touched";
    EXPECT_EQ(reflectionCamera(m), nullptr);
    EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
    EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, -1);
    EXPECT_EQ(device_->cameras.size(), 1u);
}

TEST_F(MirrorReflectionTest, WaterPointHasTheSameTextureCoordinateFromBothCameras) {
    mainCamera({3, 6, -12}, {28, -15, 0});
    // Scaled water: "_ProjMatrix" ends in the inverse of the scale, so it takes the world
    // position times the scale, as the water shader hands it.
    const glm::vec3 scale(10, 1, 6);
    MirrorReflection* m = water("Water", {0, 0.5f, 0}, glm::vec3(0), scale);
    m->m_ClipPlaneOffset = 0;
    step();
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    const glm::mat4 proj = materialOf(m).matrices.at("_ProjMatrix");
    for (glm::vec3 p : {glm::vec3(1, 0.5f, 3), glm::vec3(-2, 0.5f, 0), glm::vec3(4, 0.5f, -1.5f)}) {
        const glm::vec4 t = proj * glm::vec4(p * scale, 1);
        const glm::vec4 r = refl->projectionMatrix() * refl->worldToCameraMatrix() * glm::vec4(p, 1);
        const glm::vec2 fromMain = glm::vec2(t) / t.w;
        const glm::vec2 fromMirror = glm::vec2(r) / r.w * 0.5f + 0.5f;
        EXPECT_NEAR(fromMain.x, fromMirror.x, 1e-4f) << p.x;
        EXPECT_NEAR(fromMain.y, fromMirror.y, 1e-4f) << p.x;
        EXPECT_GT(fromMain.x, 0);
        EXPECT_LT(fromMain.x, 1);
    }
}

TEST_F(MirrorReflectionTest, ReflectionCameraCullsWhatMirrorsOutsideTheWaterOnScreen) {
    Camera* cam = mainCamera({0, 6, -12}, {30, 0, 0});
    MirrorReflection* m = water("Pool", {0, 0, 0}, glm::vec3(0), {4, 1, 4});
    step();
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    auto clip = [](const glm::mat4& m, glm::vec3 p) {
        const glm::vec4 c = m * glm::vec4(p, 1);
        return glm::vec2(c) / c.w;
    };
    const glm::mat4 culling = refl->cullingMatrix();
    for (glm::vec3 corner : {glm::vec3(-2, 0, -2), glm::vec3(2, 0, -2), glm::vec3(-2, 0, 2), glm::vec3(2, 0, 2)}) {
        const glm::vec2 c = clip(culling, corner);
        EXPECT_LE(std::abs(c.x), 1) << corner.x << ", " << corner.z;
        EXPECT_LE(std::abs(c.y), 1) << corner.x << ", " << corner.z;
        EXPECT_GT(std::max(std::abs(c.x), std::abs(c.y)), 0.7f) << "the water fills the culling square";
    }
    // Beside the water, in view of both cameras, but nothing there shows in the water.
    const glm::vec3 beside(6, 0, 0);
    const glm::vec2 onScreen = clip(cam->projectionMatrix() * cam->worldToCameraMatrix(), beside);
    ASSERT_LT(std::abs(onScreen.x), 1);
    EXPECT_GT(std::abs(clip(culling, beside).x), 1);
    // What it draws is still the whole mirrored view.
    EXPECT_LT(std::abs(clip(refl->projectionMatrix() * refl->worldToCameraMatrix(), beside).x), 1);

    // Looking past the water, which lies ahead but off the screen: everything is culled,
    // though the mirrored view still holds what stands ahead.
    cam->gameObject()->transform().setPosition({-30, 6, 0});
    cam->gameObject()->transform().setEulerAngles({0, 40, 0});
    step();
    for (float d : {12.0f, 20.0f, 35.0f}) {
        const glm::vec3 ahead =
            glm::vec3(-30, 1, 0) + glm::vec3(std::sin(glm::radians(40.0f)), 0, std::cos(glm::radians(40.0f))) * d;
        const glm::vec2 seen = clip(refl->projectionMatrix() * refl->worldToCameraMatrix(), ahead);
        ASSERT_LT(std::max(std::abs(seen.x), std::abs(seen.y)), 1) << d;
        const glm::vec2 c = clip(refl->cullingMatrix(), ahead);
        EXPECT_GT(std::max(std::abs(c.x), std::abs(c.y)), 1) << d;
    }

    // Standing over a wide water that reaches behind the camera: the rectangle is that of the
    // part in front, the full width up to the water's far edge. Beyond that edge nothing mirrors.
    m->transform()->setLocalScale({100, 1, 100});
    cam->gameObject()->transform().setPosition({0, 6, 0});
    cam->gameObject()->transform().setEulerAngles({30, 0, 0});
    step();
    const glm::vec3 near(0, 1, 20), beyond(0, 1, 200);
    for (glm::vec3 p : {near, beyond})
        ASSERT_LT(std::abs(clip(refl->projectionMatrix() * refl->worldToCameraMatrix(), p).y), 1) << p.z;
    EXPECT_LT(std::abs(clip(refl->cullingMatrix(), near).y), 1);
    EXPECT_GT(std::abs(clip(refl->cullingMatrix(), beyond).y), 1);
}

TEST_F(MirrorReflectionTest, ReflectionCameraDrawsOnlyTheWaterOnScreenAndCullsWhatMirrorsElsewhere) {
    // Points are on the water or on the ground beside it, all on the screen; each mirrors (in the
    // plane the clip offset pushes up) to something that shows where the point is on screen.
    struct Case {
        const char* view;
        glm::vec3 eye, euler;
        glm::vec3 waterAt, waterScale;
        std::vector<glm::vec3> water, beside;
    } cases[] = {
        {"a pool in front",
         {0, 6, -12},
         {30, 0, 0},
         {0, 0, 0},
         {4, 1, 4},
         {{-1.9f, 0, -1.9f}, {1.9f, 0, 1.9f}, {0, 0, 0}},
         {{6, 0, 0}, {0, 0, -6}, {0, 0, 8}}},
        // A sea beyond the town that reaches round past the camera on its left: on screen it
        // is a band at the top, though its corners behind the camera project anywhere.
        {"a sea beyond the town",
         {0, 10, 0},
         {30, 20, 0},
         {0, 0, 194},
         {600, 1, 312},
         {{0, 0, 100}, {60, 0, 60}, {-10, 0, 45}},
         {{0, 0, 20}, {10, 0, 10}, {-8, 0, 25}}},
    };
    for (const Case& c : cases) {
        Camera* cam = mainCamera(c.eye, c.euler);
        MirrorReflection* m = water("Water", c.waterAt, glm::vec3(0), c.waterScale);
        step();
        Camera* refl = reflectionCamera(m);
        ASSERT_NE(refl, nullptr) << c.view;
        const glm::mat4 toScreen = cam->projectionMatrix() * cam->worldToCameraMatrix();
        auto viewPoint = [](const glm::mat4& m, glm::vec3 p) {
            const glm::vec4 h = m * glm::vec4(p, 1);
            return glm::vec2(h) / h.w * 0.5f + 0.5f;
        };
        auto mirrored = [&](glm::vec3 p) { return glm::vec3(p.x, 2 * (c.waterAt.y + 0.1f) - p.y, p.z); };
        const Rect area = refl->drawnArea();
        // Water is drawn into the mirror, and what mirrors into it kept; ground beside it is not.
        const struct {
            const std::vector<glm::vec3>& points;
            bool water;
            const char* what;
        } sides[] = {{c.water, true, "water"}, {c.beside, false, "ground"}};
        for (const auto& side : sides)
            for (glm::vec3 p : side.points) {
                const glm::vec2 s = viewPoint(toScreen, p);
                ASSERT_TRUE(s.x > 0 && s.x < 1 && s.y > 0 && s.y < 1)
                    << c.view << ": " << side.what << " at " << p.z << " on screen";
                EXPECT_EQ(area.contains(s), side.water) << c.view << ": " << side.what << " at " << p.x << ", " << p.z;
                const glm::vec2 culled = viewPoint(refl->cullingMatrix(), mirrored(p));
                EXPECT_EQ(culled.x > 0 && culled.x < 1 && culled.y > 0 && culled.y < 1, side.water)
                    << c.view << ": what mirrors onto the " << side.what << " at " << p.x << ", " << p.z
                    << (side.water ? " is drawn" : " is culled");
            }
        EXPECT_GT(area.w * area.h, 0.01f) << c.view;
        EXPECT_LT(area.w * area.h, 0.9f) << c.view;
        // Handed to the device with the camera.
        step();
        ASSERT_EQ(device_->cameras.size(), 2u);
        EXPECT_FLOAT_EQ(device_->cameras[0].drawnArea.y, refl->drawnArea().y) << c.view;
        EXPECT_FLOAT_EQ(device_->cameras[0].drawnArea.h, refl->drawnArea().h) << c.view;
        EXPECT_FLOAT_EQ(device_->cameras[1].drawnArea.w * device_->cameras[1].drawnArea.h, 1) << c.view;
        world().clear();
        MirrorReflection::resetStatics();
        device_ = test::RecordingDevice::install();
    }
}

TEST_F(MirrorReflectionTest, ReflectionCameraCullsWhatMirrorsOntoTheLandWithinTheWatersRectangle) {
    // A square pool turned half a right angle is a diamond on the screen: the corners of the
    // rectangle around it are land, and what mirrors there is not sent to the mirror's camera.
    // What mirrors into the water (and just beside its edges, where ripples may sample) is.
    Camera* cam = mainCamera({0, 12, -12}, {45, 0, 0});
    MirrorReflection* m = water("Pool", {0, 0, 0}, {0, 45, 0}, {6, 1, 6});
    step();
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    const glm::mat4 toScreen = cam->projectionMatrix() * cam->worldToCameraMatrix();
    auto viewPoint = [&](glm::vec3 p) {
        const glm::vec4 h = toScreen * glm::vec4(p, 1);
        return glm::vec2(h) / h.w * 0.5f + 0.5f;
    };
    auto mirrored = [](glm::vec3 p) { return glm::vec3(p.x, 0.2f - p.y, p.z); };
    struct Case {
        const char* where;
        glm::vec3 at;
        bool sent;
    } cases[] = {
        {"the middle of the water", {0, 0, 0}, true},
        {"the water by its right corner", {3.9f, 0, 0}, true},
        {"the water by its far corner", {0, 0, 3.9f}, true},
        {"just beside the water's edge", {2.2f, 0, 2.2f}, true},
        {"land in the far right corner", {3.8f, 0, 3.8f}, false},
        {"land in the near left corner", {-3.2f, 0, -3.2f}, false},
        {"land in the far left corner", {-3.8f, 0, 3.8f}, false},
    };
    const Rect area = refl->drawnArea();
    const Frustum culling = refl->cullingFrustum();
    for (const Case& c : cases) {
        ASSERT_TRUE(area.contains(viewPoint(c.at))) << c.where << " lies within the drawn rectangle";
        EXPECT_EQ(culling.intersectsSphere(mirrored(c.at), 0.05f), c.sent) << c.where;
    }
}

TEST_F(MirrorReflectionTest, WaterOffTheScreenLeavesItsCameraNothingToDraw) {
    Camera* cam = mainCamera({0, 6, -12}, {30, 0, 0});
    MirrorReflection* m = water("Pool", {0, 0, 0}, glm::vec3(0), {4, 1, 4});
    GameObject* statue = world().createObject("Statue");
    statue->transform().setPosition({0, 2, 0});
    statue->AddComponent<MeshRenderer>();
    step(2);
    auto sentToTheMirror = [&] {
        int n = 0;
        for (const auto& mesh : device_->meshes) n += mesh.camera == 0;
        return n;
    };
    ASSERT_EQ(device_->cameras.size(), 2u);
    EXPECT_GT(sentToTheMirror(), 0);
    // Turned away: the pool is behind the camera, then beside the view.
    for (glm::vec3 euler : {glm::vec3(30, 180, 0), glm::vec3(10, 90, 0), glm::vec3(-60, 0, 0)}) {
        cam->gameObject()->transform().setEulerAngles(euler);
        step();
        const Rect area = reflectionCamera(m)->drawnArea();
        EXPECT_TRUE(area.w <= 0 || area.h <= 0)
            << euler.y << ": " << area.x << ", " << area.y << " " << area.w << " x " << area.h;
        ASSERT_EQ(device_->cameras.size(), 2u) << "it still renders, and from then on into the texture";
        EXPECT_EQ(sentToTheMirror(), 0) << euler.y;
        EXPECT_NE(device_->cameras[0].target, 0u);
    }
}

TEST_F(MirrorReflectionTest, SharedTextureAndCameraAreMadeOnceAndDestroyedWhenAMirrorIsDisabled) {
    mainCamera({0, 3, -10}, {20, 0, 0});
    MirrorReflection* a = water("Sea", {0, 0, 0});
    MirrorReflection* b = water("Pool", {5, 0.5f, 0});
    step();
    RenderTexture* texture = MirrorReflection::m_ReflectionTexture.get();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->gameObject()->name, "__MirrorReflection" + std::to_string(a->instanceNumber()));
    EXPECT_EQ(texture->width, 512);
    EXPECT_EQ(texture->height, 512);
    EXPECT_EQ(texture->depth, 16);
    EXPECT_TRUE(texture->isPowerOfTwo);
    ASSERT_NE(reflectionCamera(a), nullptr);
    ASSERT_NE(reflectionCamera(b), nullptr);
    EXPECT_NE(reflectionCamera(a), reflectionCamera(b));
    EXPECT_EQ(reflectionCamera(a)->gameObject()->name.rfind(
                  "Mirror Refl Camera id" + std::to_string(a->instanceNumber()) + " for ", 0),
              0u);
    EXPECT_NE(reflectionCamera(a)->GetComponent<ReflectionCameraControl>(), nullptr);
    EXPECT_EQ(materialOf(a).textures.at("_ReflectionTex"), materialOf(b).textures.at("_ReflectionTex"));
    step(3);
    EXPECT_EQ(MirrorReflection::m_ReflectionTexture.get(), texture) << "made once";

    Ref<GameObject> textureHolder = texture->gameObject();
    Ref<GameObject> cameraOfA = reflectionCamera(a)->gameObject();
    a->setEnabled(false);
    EXPECT_FALSE(textureHolder) << "destroyed at once, for every mirror";
    EXPECT_FALSE(cameraOfA);
    EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
    EXPECT_NE(reflectionCamera(b), nullptr);
    step();
    ASSERT_TRUE(MirrorReflection::m_ReflectionTexture) << "the next mirror that runs makes a new one";
    EXPECT_EQ(MirrorReflection::m_ReflectionTexture->gameObject()->name,
              "__MirrorReflection" + std::to_string(b->instanceNumber()));
    a->setEnabled(true);
    step();
    EXPECT_NE(reflectionCamera(a), nullptr);
}

TEST_F(MirrorReflectionTest, SwitchingTheReflectionOffChangesOnlyTheShaderLevel) {
    Camera* cam = mainCamera({0, 3, -10}, {20, 0, 0});
    MirrorReflection* m = water("Water", {0, 0, 0});
    step();
    Camera* refl = reflectionCamera(m);
    ASSERT_NE(refl, nullptr);
    const glm::mat4 view = refl->worldToCameraMatrix();
    m->enableMirrorReflection = false;
    cam->gameObject()->transform().setPosition({4, 8, -20});
    step();
    EXPECT_EQ(Shader::Find(Shader::kWater)->maximumLOD, 100);
    EXPECT_EQ(reflectionCamera(m), refl);
    EXPECT_TRUE(refl->enabled());
    expectMatrixNear(refl->worldToCameraMatrix(), view, 0, "last matrices kept");
    EXPECT_EQ(device_->cameras.size(), 2u) << "the reflection camera keeps rendering";
}

TEST_F(MirrorReflectionTest, ReflectionCameraRendersFirstWithCullingReversedThenIntoTheTexture) {
    mainCamera({0, 3, -10}, {20, 0, 0});
    water("Water", {0, 0, 0});
    step();  // the mirror makes its camera after the updates, in time for this frame's render
    ASSERT_EQ(device_->cameras.size(), 2u);
    EXPECT_TRUE(device_->cameras[0].invertCulling);
    EXPECT_FALSE(device_->cameras[1].invertCulling);
    EXPECT_EQ(device_->cameras[0].target, 0u) << "its first render goes to the screen";
    step();
    ASSERT_EQ(device_->cameras.size(), 2u);
    EXPECT_NE(device_->cameras[0].target, 0u) << "from the second on, into the texture";
    EXPECT_EQ(device_->cameras[1].target, 0u);
    EXPECT_FALSE(Camera::invertCulling);
}

}  // namespace
