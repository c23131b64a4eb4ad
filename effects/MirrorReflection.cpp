/*
 * Draws the reflection of a water plane through a second camera. LateUpdate drives the work: it
 * sets the shader level and opacity, lets CreateMirrorObjects make what is missing, copies the
 * source camera's settings, then builds the mirrored view and a projection whose near plane lies
 * on the water. The view has to be set before the clip plane is computed, because CameraSpacePlane
 * reads it back from the reflection camera. The helpers in the unnamed namespace limit drawing to
 * the screen area the water covers. The texture is static and shared by the mirrors, while the
 * camera reference belongs to each mirror.
 */
#include "effects/MirrorReflection.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "effects/ReflectionCameraControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"

using namespace eng;

Ref<RenderTexture> MirrorReflection::m_ReflectionTexture;

namespace {

Ref<MirrorReflection>& cachedInstance() {
    static Ref<MirrorReflection> r;
    return r;
}
bool& instanceLookedUp() {
    static bool b = false;
    return b;
}

// One counter, starting at 1, serves both mirrors and cameras, so a mirror and a camera never get
// the same number.
int nextInstanceNumber() {
    static int n = 0;
    return ++n;
}

// Cameras have no number of their own; the first mirror that mirrors one gives it one.
int cameraNumber(const Camera* c) {
    static std::unordered_map<const Camera*, int> numbers;
    // The emplace changes nothing for a camera already in the map, so a new number is drawn just
    // on first sight.
    auto [it, added] = numbers.emplace(c, 0);
    if (added) it->second = nextInstanceNumber();
    return it->second;
}

// Keeps the part of a convex polygon (clip space) on the inner side of a plane: dot(plane, p) >= 0.
void clipPolygon(std::vector<glm::vec4>& polygon, std::vector<glm::vec4>& scratch, const glm::vec4& plane) {
    // Walks the edges a to b, keeping inner corners and adding a point where an edge crosses the
    // plane. With da = 1 and db = -3 the crossing lies 1 / (1 + 3) = a quarter of the way from a.
    // The signs differ there, so the divisor cannot be zero. An empty polygon stays empty.
    scratch.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec4& a = polygon[i];
        const glm::vec4& b = polygon[(i + 1) % polygon.size()];
        const float da = glm::dot(plane, a), db = glm::dot(plane, b);
        if (da >= 0) scratch.push_back(a);
        if ((da >= 0) != (db >= 0)) scratch.push_back(a + (b - a) * (da / (da - db)));
    }
    polygon.swap(scratch);
}

// A little more than the water, in clip units: its ripples shift where it samples.
constexpr float kMargin = 0.05f;

// The convex outline (counter-clockwise) around points of the plane.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points) {
    // Sorting by x, then y, is what lets the two passes below build the outline, and it brings
    // equal points together for unique. Duplicates are normal here, since neighbouring faces share
    // corners.
    std::sort(points.begin(), points.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Each pass adds a point at most once, so twice the point count is room enough.
    std::vector<glm::vec2> hull(2 * points.size());
    size_t k = 0;
    // The lower edge, from left to right. A turn of zero or less drops the middle point, which
    // removes clockwise bends and points on a straight line.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The upper edge, from right to left, starting at the last point but one because the last is
    // already in the hull. The bound `lower` keeps this pass from removing points of the finished
    // lower edge.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the point the first began with, so that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

// The sides of a counter-clockwise outline, each pushed out by the margin.
std::vector<glm::vec3> outwardSides(const std::vector<glm::vec2>& hull) {
    std::vector<glm::vec3> sides;
    if (hull.size() < 3) return sides;
    for (size_t i = 0; i < hull.size(); ++i) {
        const glm::vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        const glm::vec2 along = b - a;
        const float length = glm::length(along);
        // A side this short has no dependable direction, and dividing by its length could blow up.
        if (length < 1e-6f) continue;
        // In a counter-clockwise outline the inside lies to the left of each side. A side from (0,
        // 0) to (1, 0) gives (0, 1, 0.05): a point counts as inside while y + 0.05 >= 0, so down
        // to y = -0.05.
        const glm::vec2 inward = glm::vec2(-along.y, along.x) / length;
        sides.emplace_back(inward, kMargin - glm::dot(inward, a));
    }
    return sides;
}

// The rectangle of the view (0..1 of the viewport) that the water covers as `source` sees it:
// each face of the water's box cut to the view, bounded, then widened a little because its
// ripples shift where it samples. Empty when none of the water is in view. `outline` takes the
// sides of the convex outline around those faces, widened alike (none when unknown).
Rect waterOnScreen(const MeshRenderer& water, const Camera& source, std::vector<glm::vec3>& outline) {
    outline.clear();
    const MeshData* mesh = MeshLibrary::find(water.mesh);
    // Without a known mesh the area cannot be narrowed, so the whole view is returned and the
    // outline stays empty.
    if (!mesh || mesh->empty()) return {0, 0, 1, 1};
    const Bounds b = mesh->bounds();
    const glm::mat4 toClip =
        source.projectionMatrix() * source.worldToCameraMatrix() * water.gameObject()->transform().localToWorld();
    // The three low bits of the index choose max or min for x, y and z: corner 5 (binary 101) has
    // max x, min y and max z.
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] =
            toClip * glm::vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1);
    // The view's sides, near and far, in clip space.
    static const glm::vec4 kView[] = {{1, 0, 0, 1},  {-1, 0, 0, 1}, {0, 1, 0, 1},
                                      {0, -1, 0, 1}, {0, 0, 1, 1},  {0, 0, -1, 1}};
    // Each row walks around its face, so successive corners differ in one bit. Listing them in
    // plain numeric order would make the polygon cross itself.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Inverted limits: the first point replaces both, and if no point arrives they stay inverted,
    // which the test after the loop reads as water out of view.
    glm::vec2 lo(1e30f), hi(-1e30f);
    std::vector<glm::vec4> polygon, scratch;
    std::vector<glm::vec2> seen;
    for (const auto& face : kFaces) {
        polygon.assign({corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]});
        // Clipping comes before the division by w, because a corner behind the eye has a negative
        // w and would land on the wrong side of the screen.
        for (const glm::vec4& plane : kView) {
            clipPolygon(polygon, scratch, plane);
            if (polygon.empty()) break;
        }
        for (const glm::vec4& p : polygon) {
            if (p.w <= 1e-6f) continue;
            lo = glm::min(lo, glm::vec2(p) / p.w);
            hi = glm::max(hi, glm::vec2(p) / p.w);
            seen.push_back(glm::vec2(p) / p.w);
        }
    }
    if (hi.x < lo.x || hi.y < lo.y) return {0, 0, 0, 0};
    outline = outwardSides(convexHull(std::move(seen)));
    // From -1..1 to 0..1 after widening: a left edge at -0.5 becomes -0.55 and then 0.225. The
    // clamp keeps the widened rectangle inside the view.
    lo = glm::max(lo - kMargin, glm::vec2(-1)) * 0.5f + 0.5f;
    hi = glm::min(hi + kMargin, glm::vec2(1)) * 0.5f + 0.5f;
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

MirrorReflection::MirrorReflection() : instanceNumber_(nextInstanceNumber()) {}

MirrorReflection* MirrorReflection::instance() {
    // A null reference starts a new search even after an earlier lookup, so a mirror created later
    // is still found.
    if (!instanceLookedUp() || !cachedInstance()) {
        cachedInstance() = World::current().findObjectOfType<MirrorReflection>();
        instanceLookedUp() = true;
    }
    return cachedInstance().get();
}

void MirrorReflection::resetStatics() {
    cachedInstance() = nullptr;
    instanceLookedUp() = false;
    m_ReflectionTexture = nullptr;
}

// Reflection adds 100 and an opacity below 1 adds 50: no mirror at alpha 1 gives 100, a mirror at
// 0.7 gives 250.
int MirrorReflection::shaderLevel(bool reflection, float a) {
    const bool opaque = a >= 1;
    if (reflection) return opaque ? 200 : 250;
    return opaque ? 100 : 150;
}

float MirrorReflection::sgn(float a) {
    if (a > 0) return 1;
    if (a < 0) return -1;
    return 0;
}

void MirrorReflection::Awake() {
    if (!oceanMaterial) oceanMaterial = GetComponent<MeshRenderer>();
}

void MirrorReflection::LateUpdate() {
    MeshRenderer* water = oceanMaterial.get();
    if (!water) return;
    // The field is public and the overlay writes to it, so it is brought into range before the
    // level and the material use it.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    Material& material = water->material();
    if (Shader* shader = Shader::Find(water->shader)) shader->maximumLOD = shaderLevel(enableMirrorReflection, alpha);
    material.floats["_Alpha"] = alpha;
    // Level and opacity are already set by now, so they take effect with the mirror off too.
    if (!enableMirrorReflection) return;

    if (!cam) cam = Camera::main();
    Camera* source = cam.get();
    if (!source) return;

    Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(source, reflectionCamera);
    if (!reflectionCamera) return;

    Transform& self = *transform();
    const glm::vec3 pos = self.position();
    const glm::vec3 normal = self.up();
    UpdateCameraModes(source, reflectionCamera);

    // Points p of the mirror plane satisfy dot(normal, p) + d = 0, raised along the normal by the
    // offset. For flat water at height 2 with offset 0.1, d is -2.1, and an eye at height 5 is
    // mirrored to 2 * 2.1 - 5 = -0.8.
    const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
    const glm::vec4 reflectionPlane(normal, d);
    glm::mat4 reflection(0);
    CalculateReflectionMatrix(reflection, reflectionPlane);
    Transform& sourceTransform = source->gameObject()->transform();
    const glm::vec3 oldpos = sourceTransform.position();
    const glm::vec3 newpos = glm::vec3(reflection * glm::vec4(oldpos, 1));
    // The world is mirrored first and then seen through the source's view. Mirroring swaps the
    // winding of triangles, which is why ReflectionCameraControl reverses culling for this camera.
    reflectionCamera->setWorldToCameraMatrix(source->worldToCameraMatrix() * reflection);

    // The sign 1 keeps the side the water's normal points to, so what lies under the surface stays
    // out of the reflection.
    const glm::vec4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1);
    glm::mat4 projection = source->projectionMatrix();
    CalculateObliqueMatrix(projection, clipPlane);
    reflectionCamera->setProjectionMatrix(projection);
    // Only the part of the texture under the water on screen is ever sampled: the rest is
    // neither drawn nor culled against.
    // What mirrors onto the land between the water's edges and that rectangle's is not sent.
    std::vector<glm::vec3> outline;
    reflectionCamera->setDrawnArea(waterOnScreen(*water, *source, outline));
    reflectionCamera->setDrawnOutline(std::move(outline));

    // A mask of -1 has every bit set; clearing bit 4 leaves -17. This holds whatever layers the
    // field asks for.
    reflectionCamera->cullingMask = m_ReflectLayers & ~(1 << kNeverReflectedLayer);
    Transform& rt = reflectionCamera->gameObject()->transform();
    // The mirrored view was already handed over as a matrix. The transform itself ends at the
    // source camera's position, with its pitch dropped.
    rt.setPosition(newpos);
    const glm::vec3 euler = sourceTransform.eulerAngles();
    rt.setEulerAngles({0, euler.y, euler.z});
    rt.setPosition(oldpos);

    if (RenderTexture* texture = m_ReflectionTexture.get()) material.textures["_ReflectionTex"] = texture->texture();

    // Texture coordinates of the main camera's view: clip space moved to 0..1, for the
    // water's own (unscaled) coordinates.
    const glm::mat4 bias = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f));
    const glm::vec3 scale = self.lossyScale();
    const glm::mat4 unscale = glm::scale(glm::mat4(1), 1.0f / scale);
    // Applies from right to left: undo the water's scale, go to the camera's view, project, then
    // move to 0..1. With a scale of 10, a coordinate of 10 enters the view step as 1.
    material.matrices["_ProjMatrix"] = bias * source->projectionMatrix() * source->worldToCameraMatrix() * unscale;
}

void MirrorReflection::CreateMirrorObjects(Camera* currentCamera, Camera*& reflectionCamera) {
    reflectionCamera = nullptr;
    World& world = World::current();
    // Whichever mirror first finds the texture missing creates it with its own size; the sizes of
    // other mirrors have no effect while it exists. The max keeps a zero or negative size from
    // reaching the texture.
    if (!m_ReflectionTexture) {
        GameObject* holder = world.createObject("__MirrorReflection" + std::to_string(instanceNumber_));
        auto* texture = holder->AddComponent<RenderTexture>();
        texture->width = texture->height = std::max(m_TextureSize, 1);
        texture->depth = 16;
        texture->isPowerOfTwo = true;
        m_ReflectionTexture = texture;
    }
    if (!m_ReflectionCamera) {
        GameObject* o = world.createObject("Mirror Refl Camera id" + std::to_string(instanceNumber_) + " for " +
                                           std::to_string(cameraNumber(currentCamera)));
        auto* camera = o->AddComponent<Camera>();
        o->AddComponent<Skybox>();
        camera->setEnabled(true);
        o->AddComponent<ReflectionCameraControl>();
        m_ReflectionCamera = camera;
    }
    reflectionCamera = m_ReflectionCamera.get();
    reflectionCamera->depth = currentCamera->depth - 1;
    reflectionCamera->fieldOfView = currentCamera->fieldOfView;
    Transform& t = reflectionCamera->gameObject()->transform();
    t.setPosition(transform()->position());
    t.setRotation(transform()->rotation());
}

void MirrorReflection::UpdateCameraModes(Camera* src, Camera* dest) {
    if (!src || !dest) return;
    dest->clearFlags = src->clearFlags;
    dest->backgroundColor = src->backgroundColor;
    // When the source has no enabled sky, the copy is switched off rather than left alone, so a
    // sky from an earlier frame does not linger in the reflection.
    if (src->clearFlags == ClearMode::Skybox) {
        Skybox* sky = src->GetComponent<Skybox>();
        Skybox* mysky = dest->GetComponent<Skybox>();
        if (mysky) {
            if (!sky || !sky->enabled()) {
                mysky->setEnabled(false);
            } else {
                mysky->setEnabled(true);
                mysky->setMaterial(sky->material());
            }
        }
    }
    dest->farClipPlane = src->farClipPlane;
    dest->nearClipPlane = src->nearClipPlane;
    dest->orthographic = src->orthographic;
    dest->fieldOfView = src->fieldOfView;
    dest->orthographicSize = src->orthographicSize;
    // The aspect follows from the projection handed over each frame. The mirrored view is lit
    // and fogged like the one it mirrors.
    dest->ambient = src->ambient;
    dest->fogDensity = src->fogDensity;
    dest->fogColor = src->fogColor;
}

// Maps p to p - 2 * (dot(n, p) + w) * n, with n the plane's first three numbers. This is a true
// mirror only when n has length 1.
void MirrorReflection::CalculateReflectionMatrix(glm::mat4& m, const glm::vec4& plane) {
    // GLM is column-major: m[column][row].
    const float x = plane.x, y = plane.y, z = plane.z, w = plane.w;
    m[0][0] = 1 - 2 * x * x;
    m[1][0] = -2 * x * y;
    m[2][0] = -2 * x * z;
    m[3][0] = -2 * w * x;
    m[0][1] = -2 * y * x;
    m[1][1] = 1 - 2 * y * y;
    m[2][1] = -2 * y * z;
    m[3][1] = -2 * w * y;
    m[0][2] = -2 * z * x;
    m[1][2] = -2 * z * y;
    m[2][2] = 1 - 2 * z * z;
    m[3][2] = -2 * w * z;
    m[0][3] = 0;
    m[1][3] = 0;
    m[2][3] = 0;
    m[3][3] = 1;
}

glm::vec4 MirrorReflection::CameraSpacePlane(Camera* camera, const glm::vec3& pos, const glm::vec3& normal,
                                             float sideSign) const {
    // The same offset as in LateUpdate's mirror plane, so the clipping plane and the mirror plane
    // coincide.
    const glm::vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const glm::mat4 m = camera->worldToCameraMatrix();
    const glm::vec3 cpos = glm::vec3(m * glm::vec4(offsetPos, 1));
    const glm::vec3 cnormal = glm::normalize(glm::vec3(m * glm::vec4(normal, 0))) * sideSign;
    return {cnormal, -glm::dot(cpos, cnormal)};
}

void MirrorReflection::CalculateObliqueMatrix(glm::mat4& projection, const glm::vec4& clipPlane) {
    // The corner of the view volume, in camera space, that lies farthest along the clip plane's
    // normal. It needs the inverse of the unchanged projection, so it is computed before the third
    // row is overwritten.
    const glm::vec4 q = glm::inverse(projection) * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1, 1);
    // Scaled so that dot(c, q) is 2. With the new third row, a point on the clip plane gets z =
    // -w, the near limit, and q, whose w is 1, gets z = 2 - 1 = 1, the far limit.
    const glm::vec4 c = clipPlane * (2.0f / glm::dot(clipPlane, q));
    // The third row becomes the clip plane less the fourth row.
    projection[0][2] = c.x - projection[0][3];
    projection[1][2] = c.y - projection[1][3];
    projection[2][2] = c.z - projection[2][3];
    projection[3][2] = c.w - projection[3][3];
}

// Each reference is cleared before its object is destroyed, so nothing reached through it during
// destruction sees a dying object. The texture goes even if other mirrors use it;
// CreateMirrorObjects makes a new one on the next LateUpdate that needs it.
void MirrorReflection::OnDisable() {
    World& world = World::current();
    if (RenderTexture* texture = m_ReflectionTexture.get()) {
        GameObject* holder = texture->gameObject();
        m_ReflectionTexture = nullptr;
        world.destroyImmediate(holder);
    }
    if (Camera* camera = m_ReflectionCamera.get()) {
        m_ReflectionCamera = nullptr;
        world.destroyImmediate(camera->gameObject());
    }
}

void MirrorReflection::Reflect(ClassBuilder<MirrorReflection>& c) {
    c.field("m_TextureSize", &MirrorReflection::m_TextureSize);
    c.field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset);
    c.field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
    c.field("m_ReflectionCamera", &MirrorReflection::m_ReflectionCamera);
    c.field("oceanMaterial", &MirrorReflection::oceanMaterial);
    c.field("cam", &MirrorReflection::cam);
    c.field("enableMirrorReflection", &MirrorReflection::enableMirrorReflection);
    c.field("alpha", &MirrorReflection::alpha);
}
