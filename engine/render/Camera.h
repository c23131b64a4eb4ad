// A view into the scene, drawn in depth order. The object tagged "MainCamera" is Camera::main.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Frustum.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"

namespace eng {

template <class T>
class ClassBuilder;
class RenderTexture;

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    ClearMode clearFlags = ClearMode::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;
    bool orthographic = false;
    float orthographicSize = 5;
    glm::vec4 rect{0, 0, 1, 1};  // normalised viewport
    Ref<RenderTexture> targetTexture;
    glm::vec3 ambient{0.45f};
    float fogDensity = 0;
    glm::vec3 fogColor{0.75f, 0.85f, 0.95f};

    // Set explicitly by effects (mirror cameras); otherwise derived from the transform.
    void setWorldToCameraMatrix(const glm::mat4& m);
    void setProjectionMatrix(const glm::mat4& m);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    // The part of the view drawn at all, normalised 0..1 in the viewport (all of it unless
    // set); the rest of the target keeps what it held. A mirror's camera draws only where its
    // water looks into the texture. Empty: nothing is drawn.
    void setDrawnArea(const Rect& area);
    void ResetDrawnArea();
    const Rect& drawnArea() const { return drawnArea_; }
    // A convex part of the drawn area that alone matters (a mirror's water, which seldom fills
    // its rectangle): sides (a, b, c) keep what has a x + b y + c >= 0 in the view's
    // normalised device coordinates (-1 .. 1), and what lies wholly outside one is culled.
    // ResetDrawnArea drops them; a set culling matrix ignores them.
    void setDrawnOutline(std::vector<glm::vec3> sides);
    const std::vector<glm::vec3>& drawnOutline() const { return outline_; }
    // What the camera culls against: unless set, projection x world-to-camera narrowed to the
    // drawn area.
    void setCullingMatrix(const glm::mat4& m);
    void ResetCullingMatrix();
    glm::mat4 cullingMatrix() const;
    // The culling matrix's planes and the outline's sides.
    Frustum cullingFrustum() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    float aspect() const;
    // The target's size in pixels (the render texture's, or the screen's) and the viewport in it.
    glm::vec2 targetSize() const;
    Rect pixelRect() const;

    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;  // pixels, z = distance

    static Camera* main();
    // Mirrored views flip their triangles' winding: set between a camera's OnPreRender and
    // OnPostRender (reflection cameras do) so that camera draws with culling reversed.
    static bool invertCulling;
    static void Reflect(ClassBuilder<Camera>& c);

private:
    bool customView_ = false, customProjection_ = false, customCulling_ = false;
    glm::mat4 view_{1}, projection_{1}, culling_{1};
    Rect drawnArea_{0, 0, 1, 1};
    std::vector<glm::vec3> outline_;
};

// An off-screen colour target a camera can draw into and a material can sample. The device
// target is made on first use (a camera drawing into it or texture()) and remade when the
// size changes.
class RenderTexture : public Component {
public:
    int width = 256, height = 256;
    int depth = 24;  // bits of the depth buffer: 16 or 24
    // Kept for scenes that say so; every size is allowed, this only records the intent.
    bool isPowerOfTwo = false;
    static void Reflect(ClassBuilder<RenderTexture>& c);
    RenderTargetId targetId() const { return target_; }
    void setTarget(RenderTargetId id) { target_ = id; }
    // The colour texture to sample ("_ReflectionTex"); 0 when nothing renders in this run.
    TextureId texture();
    // Frees the device target now; it is made again on next use.
    void Release();
    void OnDestroy() override;

private:
    friend class RenderSystem;
    RenderTargetId target_ = 0;
    unsigned generation_ = 0;  // which render system's device the target belongs to
    glm::ivec2 madeSize_{0};
    int madeDepth_ = 0;
};

}  // namespace eng
