// Camera matrices and screen mapping, and how the render system feeds cameras to the device:
// depth order, explicit matrices, culling masks, render textures and the render hooks.
#include <functional>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RecordingDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Frustum.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Checks the axes one by one against an absolute tolerance, so a failure shows which axis is off,
// and the text tells which case it was.
void expectNear(glm::vec3 got, glm::vec3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Writes which hook ran on which camera into a shared log.
std::vector<std::string>* hookLog = nullptr;

// Logs the two render hooks by object name. With flipCulling set it also turns the shared
// Camera::invertCulling on before its camera draws and off again after, so the flag holds for that
// camera alone.
class HookProbe : public Component {
public:
    bool flipCulling = false;
    void OnPreRender() override {
        // The log pointer is null outside a running CameraTest, in which case the hook records
        // nothing.
        if (hookLog) hookLog->push_back("pre " + gameObject()->name);
        if (flipCulling) Camera::invertCulling = true;
    }
    void OnPostRender() override {
        if (hookLog) hookLog->push_back("post " + gameObject()->name);
        if (flipCulling) Camera::invertCulling = false;
    }
    // No fields are listed for reflection; the tests set flipCulling directly.
    static void Reflect(ClassBuilder<HookProbe>&) {}
};

class CameraTest : public test::EngineFixture {
protected:
    // The engine comes up first, then the probe type is registered and the recording device takes
    // the render system's place, so all frames of a test are recorded.
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<HookProbe>("HookProbe");
        device_ = test::RecordingDevice::install();
        hookLog = &log_;
    }
    void TearDown() override {
        // The log lives in this fixture object, so the global pointer must be cleared before the
        // object goes.
        hookLog = nullptr;
        // The flag is static and would carry over into the next test if one ended with it set.
        Camera::invertCulling = false;
        EngineFixture::TearDown();
    }

    // Makes an object of its own for the camera. The angles are in degrees, and the default ones
    // look along +z.
    Camera* camera(const std::string& name, glm::vec3 position, glm::vec3 euler = glm::vec3(0)) {
        GameObject* o = world().createObject(name);
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    // Sets no mesh, so the renderer draws its default one, which the tests below count as 12
    // triangles.
    MeshRenderer* cube(const std::string& name, glm::vec3 position, int layer = 0) {
        GameObject* o = world().createObject(name);
        o->transform().setPosition(position);
        o->layer = layer;
        return o->AddComponent<MeshRenderer>();
    }

    test::RecordingDevice* device_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(CameraTest, PointInFrontLandsInTheMiddleOfTheScreen) {
    struct Case {
        const char* what;
        glm::vec3 cameraPos, euler;
        // Also the expected z of the screen point: depth comes back as metres along the view
        // direction, not as a value from 0 to 1.
        float distance;
    };
    const Case cases[] = {
        {"looking along +z", {0, 0, -10}, {0, 0, 0}, 10},
        {"turned to +x", {0, 1, 0}, {0, 90, 0}, 7},
        {"looking down", {0, 20, 0}, {90, 0, 0}, 20},
        {"turned, tilted and rolled", {3, 4, 5}, {30, 200, 15}, 12},
    };
    for (const Case& c : cases) {
        Camera* cam = camera(c.what, c.cameraPos, c.euler);
        // Built from the transform's own forward vector, so the expected pixel is the screen's
        // centre however the camera is turned.
        const glm::vec3 point = c.cameraPos + cam->transform()->forward() * c.distance;
        expectNear(cam->WorldToScreenPoint(point), {Screen::width / 2.0f, Screen::height / 2.0f, c.distance}, 1e-2f,
                   c.what);
    }
    // The engine's forward is +z: the origin is straight ahead of a camera at z = -10.
    expectNear(camera("plain", {0, 0, -10})->WorldToScreenPoint({0, 0, 0}), {640, 400, 10}, 1e-3f, "origin");
}

TEST_F(CameraTest, RightAndUpInTheWorldAreRightAndUpOnTheScreen) {
    Camera* cam = camera("cam", {0, 0, -10});
    const glm::vec3 right = cam->WorldToScreenPoint({2, 0, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 2, 0});
    // Screen x grows to the right and y grows upwards. The margin of 10 pixels rules out a result
    // that is merely rounding.
    EXPECT_GT(right.x, Screen::width / 2.0f + 10);
    EXPECT_NEAR(right.y, Screen::height / 2.0f, 1e-2f);
    EXPECT_GT(up.y, Screen::height / 2.0f + 10);
    EXPECT_NEAR(up.x, Screen::width / 2.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointToRayAndBackRoundTrips) {
    Camera* persp = camera("persp", {1, 2, -8}, {10, 20, 0});
    // Looks straight down. Its rays are parallel, so what varies with the pixel is the origin,
    // while for the perspective camera it is the direction.
    Camera* ortho = camera("ortho", {0, 10, 0}, {90, 0, 0});
    ortho->orthographic = true;
    ortho->orthographicSize = 6;
    // The centre, two opposite corner pixels of the 1280 x 800 screen and two points off both
    // axes, so that a swapped or flipped axis shows.
    const glm::vec2 points[] = {{640, 400}, {0, 0}, {1279, 799}, {100, 700}, {1000, 50}};
    for (Camera* cam : {persp, ortho}) {
        for (glm::vec2 p : points) {
            const Ray ray = cam->ScreenPointToRay(p);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
            // Two distances, because a ray with a wrong direction could still pass through the
            // right pixel at one of them.
            for (float along : {1.0f, 15.0f}) {
                const glm::vec3 back = cam->WorldToScreenPoint(ray.origin + ray.direction * along);
                EXPECT_NEAR(back.x, p.x, 0.05f) << cam->name() << " at " << along;
                EXPECT_NEAR(back.y, p.y, 0.05f) << cam->name() << " at " << along;
            }
        }
        // The centre ray goes straight ahead.
        const Ray centre = cam->ScreenPointToRay({Screen::width / 2.0f, Screen::height / 2.0f});
        expectNear(centre.direction, cam->transform()->forward(), 1e-3f, cam->name());
    }
}

TEST_F(CameraTest, ExplicitMatricesWinOverTheTransformUntilReset) {
    Camera* cam = camera("cam", {0, 0, -10});
    // Kept from before the override, to compare with once the matrices are reset.
    const glm::mat4 derivedView = cam->worldToCameraMatrix();
    // Flips y and z and shifts the view, so it cannot be mistaken for a matrix derived from the
    // transform.
    const glm::mat4 view = glm::translate(glm::mat4(1), {1, 2, 3}) * glm::scale(glm::mat4(1), {1, -1, -1});
    const glm::mat4 proj = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 50.0f);
    cam->setWorldToCameraMatrix(view);
    cam->setProjectionMatrix(proj);
    cam->transform()->setPosition({50, 50, 50});  // must not matter now
    step();
    ASSERT_EQ(device_->cameras.size(), 1u);
    // Compared exactly: explicit matrices must reach the device unchanged.
    EXPECT_EQ(device_->cameras[0].worldToCamera, view);
    EXPECT_EQ(device_->cameras[0].projection, proj);

    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    // Puts the camera back where derivedView was taken; at (50, 50, 50) the derived view would
    // differ.
    cam->transform()->setPosition({0, 0, -10});
    step();
    // The device's list holds the latest frame, so index 0 is now the camera drawn after the
    // reset.
    EXPECT_EQ(device_->cameras[0].worldToCamera, derivedView);
    // The projection is worked out anew from a 60 degree vertical field of view and the screen's
    // aspect of 1.6, hence the tolerance below.
    const glm::mat4 want =
        glm::perspective(glm::radians(60.0f), 1280.0f / 800.0f, cam->nearClipPlane, cam->farClipPlane);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(device_->cameras[0].projection[i][j], want[i][j], 1e-5f);
}

TEST_F(CameraTest, TheDrawnAreaNarrowsWhatTheCameraCullsAgainst) {
    // The camera at z = -10 looks along +z; spheres of half a metre ahead, to each side,
    // beside the eye and behind it.
    Camera* cam = camera("cam", {0, 0, -10});
    // Ten metres ahead the view reaches about 10 * tan(30) = 5.8 up and 5.8 * 1.6 = 9.2 to the
    // side, so x = -4 and x = 4 are well inside. Half a metre ahead it is less than half a metre
    // wide to each side, far short of x = 20.
    const glm::vec3 ahead(0, 0, 0), left(-4, 0, 0), right(4, 0, 0), besideTheEye(20, 0, -9.5f), behind(0, 0, -20);
    struct Case {
        const char* what;
        Rect area;
        std::vector<glm::vec3> kept, culled;
    } cases[] = {
        {"all of the view", {0, 0, 1, 1}, {ahead, left, right}, {besideTheEye, behind}},
        {"its left half", {0, 0, 0.5f, 1}, {ahead, left}, {right, besideTheEye, behind}},
        {"a corner", {0.9f, 0.9f, 0.1f, 0.1f}, {}, {ahead, left, right, besideTheEye, behind}},
        {"nothing", {0.5f, 0.5f, 0, 0}, {}, {ahead, left, right, besideTheEye, behind}},
    };
    for (const Case& c : cases) {
        cam->setDrawnArea(c.area);
        // Made anew for each row, since the matrix depends on the drawn area set just before.
        const Frustum frustum(cam->cullingMatrix());
        for (glm::vec3 p : c.kept) EXPECT_TRUE(frustum.intersectsSphere(p, 0.5f)) << c.what << ": " << p.x;
        for (glm::vec3 p : c.culled) EXPECT_FALSE(frustum.intersectsSphere(p, 0.5f)) << c.what << ": " << p.x;
        // Even a sphere as big as a town stays out of an empty area.
        if (c.area.w <= 0) {
            EXPECT_FALSE(frustum.intersectsSphere(besideTheEye, 200)) << c.what;
        }
    }
    // Outside the view's bounds the area is cut to them.
    cam->setDrawnArea({-0.5f, 0.5f, 1, 2});
    // The area asked for runs from x = -0.5 to 0.5 and from y = 0.5 to 2.5. Cut to 0..1 that
    // leaves 0 to 0.5 and 0.5 to 1, both half a view long.
    EXPECT_FLOAT_EQ(cam->drawnArea().x, 0);
    EXPECT_FLOAT_EQ(cam->drawnArea().w, 0.5f);
    EXPECT_FLOAT_EQ(cam->drawnArea().h, 0.5f);
    cam->ResetDrawnArea();
    EXPECT_FLOAT_EQ(cam->drawnArea().w * cam->drawnArea().h, 1);
}

TEST_F(CameraTest, TheDrawnOutlineCullsWhatLiesWhollyOutsideOneOfItsSides) {
    // The camera at z = -10 looks along +z. The outline keeps the screen's left of its middle
    // and above its lower quarter, whatever rectangle the drawn area is.
    Camera* cam = camera("cam", {0, 0, -10});
    // The point low is at y = -4.5 where the view reaches down to about -5.8, so it is on the
    // screen but in its lowest quarter.
    const glm::vec3 ahead(0, 0, 0), left(-4, 0, 0), right(4, 0, 0), low(-2, -4.5f, 0);
    // A side (a, b, c) keeps the points with a * x + b * y + c >= 0, where x and y run from -1 to
    // 1 across the view. The first keeps x <= 0, the second y >= -0.5.
    const std::vector<glm::vec3> sides = {{-1, 0, 0}, {0, 1, 0.5f}};
    struct Case {
        const char* what;
        Rect area;
        std::vector<glm::vec3> kept, culled;
    } cases[] = {
        {"all of the view", {0, 0, 1, 1}, {ahead, left}, {right, low}},
        {"its left half", {0, 0, 0.5f, 1}, {ahead, left}, {right, low}},
        {"its upper right part", {0.25f, 0.2f, 0.75f, 0.8f}, {ahead}, {right, low}},
    };
    for (const Case& c : cases) {
        cam->setDrawnArea(c.area);
        // Set again after the area in every round, so the row is tested with both in force.
        cam->setDrawnOutline(sides);
        // Both limits apply together: with the whole view as the area, right and low are culled by
        // the outline alone.
        const Frustum frustum = cam->cullingFrustum();
        for (glm::vec3 p : c.kept) EXPECT_TRUE(frustum.intersectsSphere(p, 0.5f)) << c.what << ": " << p.x;
        for (glm::vec3 p : c.culled) EXPECT_FALSE(frustum.intersectsSphere(p, 0.5f)) << c.what << ": " << p.x;
        // A sphere reaching over a side is kept.
        EXPECT_TRUE(frustum.intersectsSphere({0.6f, 0, 0}, 1)) << c.what;
    }
    // Resetting the area drops the outline as well, so the point on the right is visible again.
    cam->ResetDrawnArea();
    EXPECT_TRUE(cam->drawnOutline().empty());
    EXPECT_TRUE(cam->cullingFrustum().intersectsSphere(right, 0.5f));
}

TEST_F(CameraTest, ScaledCameraObjectDoesNotStretchTheView) {
    Camera* cam = camera("cam", {0, 0, -10});
    const glm::mat4 plain = cam->worldToCameraMatrix();
    // The scale differs per axis, so any of it leaking into the view matrix would change the
    // entries compared below.
    cam->transform()->setLocalScale({3, 0.5f, 2});
    const glm::mat4 scaled = cam->worldToCameraMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(plain[i][j], scaled[i][j], 1e-5f);
}

TEST_F(CameraTest, CamerasDrawInDepthOrderWithTheirHooksAroundThem) {
    Camera* a = camera("A", {0, 0, -10});
    Camera* b = camera("B", {0, 0, -10});
    Camera* c = camera("C", {0, 0, -10});
    Camera* off = camera("Off", {0, 0, -10});
    a->depth = 5;
    b->depth = -1;
    c->depth = 2;
    // Between B and C in depth: if the disabled camera were drawn, it would take the second place.
    off->depth = 0;
    off->setEnabled(false);
    for (Camera* cam : {a, b, c, off}) {
        // The depth is stored in the red channel, so the clear colours recorded by the device tell
        // which camera was drawn when.
        cam->backgroundColor = {cam->depth, 0, 0, 1};
        cam->gameObject()->AddComponent<HookProbe>();
    }
    step();
    ASSERT_EQ(device_->cameras.size(), 3u);
    EXPECT_EQ(device_->cameras[0].clearColour.r, -1);
    EXPECT_EQ(device_->cameras[1].clearColour.r, 2);
    EXPECT_EQ(device_->cameras[2].clearColour.r, 5);
    // The post hook of one camera runs before the pre hook of the next, so state set in a pre hook
    // can be undone before another camera draws.
    EXPECT_EQ(log_, (std::vector<std::string>{"pre B", "post B", "pre C", "post C", "pre A", "post A"}));
    EXPECT_EQ(device_->stats().cameras, 3);
}

TEST_F(CameraTest, CullingReversedOnlyForTheCameraThatAskedInItsPreRender) {
    Camera* mirror = camera("Mirror", {0, 0, -10});
    Camera* main = camera("Main", {0, 0, -10});
    // Mirror is drawn first, so a flag that outlived its post hook would show on Main.
    mirror->depth = -1;
    mirror->gameObject()->AddComponent<HookProbe>()->flipCulling = true;
    step();
    ASSERT_EQ(device_->cameras.size(), 2u);
    EXPECT_TRUE(device_->cameras[0].invertCulling);
    EXPECT_FALSE(device_->cameras[1].invertCulling);
    (void)main;
}

TEST_F(CameraTest, CullingMaskPicksLayers) {
    cube("default", {0, 0, 0}, 0);
    cube("water", {1, 0, 0}, 4);
    cube("ui", {2, 0, 0}, 5);
    // This one and the next stay out of all counts: an inactive object and a disabled renderer
    // draw nothing even when the mask takes in their layer.
    cube("hidden", {3, 0, 0}, 4)->gameObject()->SetActive(false);
    cube("disabled", {4, 0, 0}, 0)->setEnabled(false);
    Camera* cam = camera("cam", {0, 0, -10});
    struct Case {
        int mask;
        int meshes;
    };
    // A mask of -1 has all bits set and takes the three visible cubes. ~(1 << 4) leaves out the
    // water cube, which leaves two.
    const Case cases[] = {{-1, 3}, {0, 0}, {1 << 4, 1}, {(1 << 0) | (1 << 5), 2}, {~(1 << 4), 2}};
    for (const Case& c : cases) {
        cam->cullingMask = c.mask;
        step();
        EXPECT_EQ(device_->stats().meshes, c.meshes) << "mask " << c.mask;
        // A cube has six faces of two triangles each, so the triangle count must follow the mesh
        // count.
        EXPECT_EQ(device_->stats().triangles, c.meshes * 12) << "mask " << c.mask;
    }
}

TEST_F(CameraTest, MeshesFollowTheirObjectsAndUnknownMeshesDrawNothing) {
    MeshRenderer* r = cube("box", {1, 2, 3});
    r->gameObject()->transform().setLocalScale({2, 2, 2});
    // A mesh name that cannot be found costs its own draw and nothing else, so the device sees one
    // mesh below.
    cube("mystery", {0, 0, 0})->mesh = "no-such-mesh";
    camera("cam", {0, 0, -10});
    step();
    ASSERT_EQ(device_->meshes.size(), 1u);
    // The model matrix is the object's full local to world matrix, including the scale of 2.
    EXPECT_EQ(device_->meshes[0].model, r->gameObject()->transform().localToWorld());
    r->mesh = "sphere";
    step();
    ASSERT_EQ(device_->meshes.size(), 1u);
    // Changing the name is enough to swap the mesh on the next frame; a sphere has more triangles
    // than the cube's 12.
    EXPECT_GT(device_->stats().triangles, 12);
}

TEST_F(CameraTest, RenderTextureTargetIsMadeOnceAndFollowsItsSize) {
    Camera* cam = camera("cam", {0, 0, -10});
    GameObject* holder = world().createObject("rt");
    RenderTexture* rt = holder->AddComponent<RenderTexture>();
    rt->width = rt->height = 128;
    cam->targetTexture = rt;
    cam->rect = {0, 0, 0.5f, 1};
    // The aspect comes from the target and the camera's rect, not from the screen: 64 / 128.
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);  // half of a square texture
    step();
    ASSERT_EQ(device_->cameras.size(), 1u);
    const RenderTargetId first = device_->cameras[0].target;
    // Id 0 stands for the screen, so a camera with a texture must have another one.
    ASSERT_NE(first, 0u);
    EXPECT_EQ(device_->textureSize(rt->texture()), glm::ivec2(128, 128));
    step();
    // The same id on the second frame means that the target was reused.
    EXPECT_EQ(device_->cameras[0].target, first);
    EXPECT_EQ(device_->liveRenderTargets(), 1u);
    // A new width alone must lead to a texture of the new size, and the count of one shows that
    // the old target was released.
    rt->width = 64;
    step();
    EXPECT_EQ(device_->textureSize(rt->texture()), glm::ivec2(64, 128));
    EXPECT_EQ(device_->liveRenderTargets(), 1u);
    world().destroy(holder);
    step();  // destroyed at the end of this frame
    EXPECT_EQ(device_->liveRenderTargets(), 0u);
    step();
    EXPECT_EQ(device_->cameras[0].target, 0u);  // the reference went with its object
}

TEST_F(CameraTest, MainCameraIsTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    // An untagged camera does not stand in for the main one, not even when the tagged camera is
    // disabled below.
    Camera* other = camera("other", {0, 0, 0});
    Camera* main = camera("main", {0, 0, 0});
    main->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), main);
    main->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, LightsReachEveryCamera) {
    GameObject* sun = world().createObject("sun");
    // Pitching by 90 degrees turns the forward direction from +z to -y, the direction the device
    // should receive for this light.
    sun->transform().setEulerAngles({90, 0, 0});
    Light* light = sun->AddComponent<Light>();
    light->intensity = 0.75f;
    camera("cam", {0, 0, -10});
    step();
    ASSERT_EQ(device_->cameras.size(), 1u);
    ASSERT_EQ(device_->cameras[0].lightCount, 1);
    expectNear(device_->cameras[0].lights[0].direction, {0, -1, 0}, 1e-4f, "sun shines down");
    EXPECT_FLOAT_EQ(device_->cameras[0].lights[0].intensity, 0.75f);
}

TEST_F(CameraTest, WhatIsDrawnFollowsTheSceneAsItChanges) {
    camera("cam", {0, 0, -10});
    MeshRenderer* a = cube("a", {0, 0, 0});
    MeshRenderer* b = cube("b", {1, 0, 0});
    // Starts inactive and empty; the rows below put one cube under it and one renderer on it.
    GameObject* shelf = world().createObject("shelf");
    shelf->SetActive(false);
    // The rows share one scene and build on each other, so their order matters: moving or removing
    // one changes the counts of those after it.
    struct Case {
        const char* what;
        std::function<void()> act;
        // The meshes drawn in the frame right after act.
        int meshes;
    };
    // Declared ahead of the table because the lambdas capture it by reference: one row fills it in
    // and a later row destroys it.
    MeshRenderer* late = nullptr;
    const Case cases[] = {
        {"two cubes", [] {}, 2},
        {"one disabled", [&] { a->setEnabled(false); }, 1},
        {"enabled again", [&] { a->setEnabled(true); }, 2},
        {"one put on an inactive shelf", [&] { b->transform()->setParent(&shelf->transform()); }, 1},
        {"the shelf activated", [&] { shelf->SetActive(true); }, 2},
        {"one added to the shelf", [&] { late = shelf->AddComponent<MeshRenderer>(); }, 3},
        {"the shelf deactivated", [&] { shelf->SetActive(false); }, 1},
        {"its cube taken off it", [&] { b->transform()->setParent(nullptr); }, 2},
        {"the shelf back, its cube destroyed",
         [&] {
             // The renderer is back among the drawn ones for this frame because destroy waits for
             // its end: the two free cubes and this one make three, and the next row sees two.
             shelf->SetActive(true);
             world().destroy(late);
         },
         3},  // destroyed at the end of the frame
        {"after the frame it went", [] {}, 2},
        {"one destroyed at once", [&] { world().destroyImmediate(a->gameObject()); }, 1},
    };
    for (const Case& c : cases) {
        c.act();
        step();
        EXPECT_EQ(device_->stats().meshes, c.meshes) << c.what;
    }
}

TEST_F(CameraTest, LightsAndCamerasOfEqualDepthComeInHierarchyOrder) {
    // Made in an order other than the hierarchy's: the second root first, children late.
    GameObject* second = world().createObject("second");
    GameObject* first = world().createObject("first");
    second->AddComponent<Light>()->intensity = 3;
    GameObject* under = world().createObject("under", first);
    under->AddComponent<Light>()->intensity = 2;
    // Added after the light on the child, yet expected before it: a parent comes ahead of its
    // children whatever the order of creation.
    first->AddComponent<Light>()->intensity = 1;
    // Moved: now the first root's last child, after "under".
    GameObject* moved = world().createObject("moved");
    moved->AddComponent<Light>()->intensity = 2.5f;
    moved->transform().setParent(&first->transform());
    // Made before the other camera and at the same depth, but on a root of its own that comes
    // last, so creation order would give the wrong result.
    Camera* late = camera("late", {0, 0, -10});
    late->backgroundColor = {2, 0, 0, 1};
    // Sits under the first root, which puts it ahead of the camera called late.
    Camera* early = world().createObject("early", second)->AddComponent<Camera>();
    early->backgroundColor = {1, 0, 0, 1};
    // "second" was made before "first": its subtree comes first.
    step();
    ASSERT_EQ(device_->cameras.size(), 2u);
    EXPECT_EQ(device_->cameras[0].clearColour.r, 1);
    EXPECT_EQ(device_->cameras[1].clearColour.r, 2);
    ASSERT_EQ(device_->cameras[0].lightCount, 4);
    std::vector<float> order;
    for (int i = 0; i < 4; ++i) order.push_back(device_->cameras[0].lights[static_cast<size_t>(i)].intensity);
    // Depth first through the hierarchy: second (3), then first (1), its child under (2) and its
    // last child moved (2.5).
    EXPECT_EQ(order, (std::vector<float>{3, 1, 2, 2.5f}));
}

TEST_F(CameraTest, TheHeadlessDeviceIsSentCamerasButNoMeshes) {
    // It keeps nothing of them: a headless frame pays for what runs, not for what would be drawn.
    RenderSystem::current()->setDevice(std::make_unique<NullRenderDevice>());
    camera("cam", {0, 0, -10});
    cube("in view", {0, 0, 0});
    step();
    // Read through the render system, because device_ still refers to the recorder that was just
    // replaced.
    EXPECT_EQ(RenderSystem::current()->device().stats().cameras, 1);
    // The cube is straight ahead of the camera and would count as one mesh on the recording
    // device.
    EXPECT_EQ(RenderSystem::current()->device().stats().meshes, 0);
}

}  // namespace
