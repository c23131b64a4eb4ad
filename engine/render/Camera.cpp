/*
 * Works out a camera's view, projection and culling matrices and converts between world and screen
 * points. Each matrix comes from the camera's pose and settings unless a custom one is set, which
 * then holds until its Reset call. Culling starts from projection times view and may be narrowed
 * to a drawn area and an outline. The code also finds the main camera and ties a RenderTexture to
 * the RenderSystem's target for it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderSystem.h"

namespace eng {

bool Camera::invertCulling = false;

void Camera::setWorldToCameraMatrix(const glm::mat4& m) {
    view_ = m;
    customView_ = true;
}

void Camera::setProjectionMatrix(const glm::mat4& m) {
    projection_ = m;
    customProjection_ = true;
}

void Camera::ResetWorldToCameraMatrix() { customView_ = false; }
void Camera::ResetProjectionMatrix() { customProjection_ = false; }

void Camera::setCullingMatrix(const glm::mat4& m) {
    culling_ = m;
    customCulling_ = true;
}

void Camera::ResetCullingMatrix() { customCulling_ = false; }

// Cuts the area to the unit square by its edges, not its size: x = -0.25 with w = 0.5 becomes x =
// 0 with w = 0.25. An area wholly outside ends with zero width or height, which cullingMatrix
// treats as nothing to draw.
void Camera::setDrawnArea(const Rect& area) {
    const float x0 = std::clamp(area.x, 0.0f, 1.0f), y0 = std::clamp(area.y, 0.0f, 1.0f);
    const float x1 = std::clamp(area.x + area.w, x0, 1.0f), y1 = std::clamp(area.y + area.h, y0, 1.0f);
    drawnArea_ = {x0, y0, x1 - x0, y1 - y0};
}

// Drops the outline too, whereas setDrawnArea leaves it in place.
void Camera::ResetDrawnArea() {
    drawnArea_ = {0, 0, 1, 1};
    outline_.clear();
}

void Camera::setDrawnOutline(std::vector<glm::vec3> sides) { outline_ = std::move(sides); }

// The outline's sides are lines s.x * x + s.y * y + s.z in the coordinates of the full view. A
// custom culling matrix ignores them, as they were not made for it.
Frustum Camera::cullingFrustum() const {
    const glm::mat4 culling = cullingMatrix();
    if (customCulling_ || outline_.empty()) return Frustum(culling);
    const Rect& a = drawnArea_;
    if (a.x <= 0 && a.y <= 0 && a.w >= 1 && a.h >= 1) return Frustum(culling, outline_);
    // Returns before the divisions below; the matrix already lets nothing through.
    if (a.w <= 0 || a.h <= 0) return Frustum(culling);
    // The culling matrix maps the drawn area to the whole square: x' = x / w + (1 - 2 x0) / w - 1
    // (and so for y), so each side is turned into those coordinates.
    const glm::vec2 scale(1 / a.w, 1 / a.h);
    // For the right half, x = 0.5 and w = 0.5, scale is 2 and shift is -1, so 0 moves to -1 and 1
    // stays at 1. Putting x = (x' - shift) / scale into a side gives the coefficients below.
    const glm::vec2 shift((1 - 2 * a.x) / a.w - 1, (1 - 2 * a.y) / a.h - 1);
    std::vector<glm::vec3> sides;
    sides.reserve(outline_.size());
    for (const glm::vec3& s : outline_)
        sides.emplace_back(s.x / scale.x, s.y / scale.y, s.z - s.x * shift.x / scale.x - s.y * shift.y / scale.y);
    return Frustum(culling, sides);
}

glm::mat4 Camera::cullingMatrix() const {
    if (customCulling_) return culling_;
    const glm::mat4 viewProjection = projectionMatrix() * worldToCameraMatrix();
    const Rect& a = drawnArea_;
    if (a.x <= 0 && a.y <= 0 && a.w >= 1 && a.h >= 1) return viewProjection;
    if (a.w <= 0 || a.h <= 0) {
        // Nothing passes: its left and right sides face each other a world apart (no point has
        // x >= -1.5e9 and x <= -2.5e9 at once, and x / w lands near -4 for all), its other
        // sides hold nothing at all. A view merely pushed far aside would still let in what
        // stands beside the eye.
        glm::mat4 none(0);
        none[0][0] = 1;
        none[3][0] = 2e9f;
        none[3][3] = -5e8f;
        return none;
    }
    // Maps the drawn area to the whole clip square.
    glm::mat4 crop(1);
    // The scale spreads the area over the clip square and the last column centres it. That column
    // is multiplied by w, so the shift still holds after the perspective divide. The same formulas
    // stand in cullingFrustum and must change together with these.
    crop[0][0] = 1 / a.w;
    crop[1][1] = 1 / a.h;
    crop[3][0] = (1 - 2 * a.x) / a.w - 1;
    crop[3][1] = (1 - 2 * a.y) / a.h - 1;
    return crop * viewProjection;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    if (customView_) return view_;
    const Transform& t = gameObject()->transform();
    // The pose without scale: a scaled camera object must not stretch the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The object looks along its +Z, while glm's projections expect the view to look along -Z, so
    // z is flipped: a point 5 units ahead gets view z = -5.
    return glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (customProjection_) return projection_;
    const float a = aspect();
    // Keeps the near plane above zero and the far plane beyond it, since the projection divides by
    // their difference and, in perspective, by values that vanish with the near plane. Near 0 and
    // far 0 become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the height of the view; the width follows from the aspect.
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

// The render texture's size when one is set, else the screen's, with at least 1 pixel each way.
glm::vec2 Camera::targetSize() const {
    if (const RenderTexture* rt = targetTexture.get())
        return {static_cast<float>(std::max(rt->width, 1)), static_cast<float>(std::max(rt->height, 1))};
    return {static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1))};
}

Rect Camera::pixelRect() const {
    const glm::vec2 size = targetSize();
    // rect holds fractions of the target as x, y, width and height, so its z and w are sizes here.
    return {rect.x * size.x, rect.y * size.y, rect.z * size.x, rect.w * size.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty rect gives 1, which keeps the projection from dividing by zero.
    if (r.w <= 0 || r.h <= 0) return 1;
    return r.w / r.h;
}

// Returns target pixels in x and y and the distance in front of the camera in z. A point behind
// the camera still gets x and y, so callers must check that z is positive.
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix() * view;
    const Rect r = pixelRect();
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.w, r.y + (ndc.y * 0.5f + 0.5f) * r.h, -view.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    const Rect r = pixelRect();
    // Undoes the mapping of WorldToScreenPoint: in a rect 800 pixels wide starting at 0, pixel 600
    // gives 0.5. An empty rect gives the centre.
    const glm::vec2 ndc{r.w > 0 ? (screenPixels.x - r.x) / r.w * 2 - 1 : 0,
                        r.h > 0 ? (screenPixels.y - r.y) / r.h * 2 - 1 : 0};
    const glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1, 1);
    // The inverse projection leaves w other than 1, so both points must be divided by it before
    // they can be subtracted.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    // The ray starts on the near plane, not at the eye, so distances along it are measured from
    // there.
    ray.origin = glm::vec3(nearPoint);
    const glm::vec3 d = glm::vec3(farPoint) - glm::vec3(nearPoint);
    ray.direction = glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0, 0, 1);
    return ray;
}

namespace {

// The cast also accepts classes derived from Camera.
bool isCamera(const Component& c) { return dynamic_cast<const Camera*>(&c) != nullptr; }

// The enabled cameras on active objects, in creation order, kept by the World as they come
// and go: asking for the main camera every frame looks at the cameras only.
ComponentList& liveCameras() {
    // Static because the World is handed its address; the second static makes the registration
    // happen once, on the first call.
    static ComponentList list{&isCamera, {ComponentList::Order::Creation, false, false}};
    static const bool registered = (World::current().addList(&list), true);
    (void)registered;
    return list;
}

}  // namespace

// With several tagged cameras the earliest created wins; null when there is none. The list admits
// only what isCamera accepts, which makes the static_cast valid.
Camera* Camera::main() {
    for (Component* c : liveCameras().items())
        if (c->gameObject()->CompareTag("MainCamera")) return static_cast<Camera*>(c);
    return nullptr;
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("nearClipPlane", &Camera::nearClipPlane);
    c.field("farClipPlane", &Camera::farClipPlane);
    c.field("depth", &Camera::depth);
    c.field("clearFlags", &Camera::clearFlags);
    c.field("backgroundColor", &Camera::backgroundColor);
    c.field("cullingMask", &Camera::cullingMask);
    c.field("orthographic", &Camera::orthographic);
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("rect", &Camera::rect);
    c.field("targetTexture", &Camera::targetTexture);
    c.field("ambient", &Camera::ambient);
    c.field("fogDensity", &Camera::fogDensity);
    c.field("fogColor", &Camera::fogColor);
    c.method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix);
    c.method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
    c.method("ResetCullingMatrix", &Camera::ResetCullingMatrix);
    c.method("ResetDrawnArea", &Camera::ResetDrawnArea);
}

// ---------------------------------------------------------------- RenderTexture

TextureId RenderTexture::texture() {
    RenderSystem* rs = RenderSystem::current();
    // Without a render system the id is 0.
    return rs ? rs->textureOf(*this) : 0;
}

// The handles are cleared even when no render system is left to free the target.
void RenderTexture::Release() {
    if (RenderSystem* rs = RenderSystem::current()) rs->releaseTarget(*this);
    target_ = 0;
    generation_ = 0;
}

void RenderTexture::OnDestroy() { Release(); }

void RenderTexture::Reflect(ClassBuilder<RenderTexture>& c) {
    c.field("width", &RenderTexture::width);
    c.field("height", &RenderTexture::height);
    c.field("depth", &RenderTexture::depth);
    c.field("isPowerOfTwo", &RenderTexture::isPowerOfTwo);
    c.method("Release", &RenderTexture::Release);
}

}  // namespace eng
