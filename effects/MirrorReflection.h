// A planar mirror on a water object: keeps a second camera that sees the world mirrored in
// the water's plane (its near plane clipped to the water) and draws into one square texture
// shared by every mirror; each frame after the updates it recomputes that camera's view and
// projection and hands the texture and the projection "_ProjMatrix" to the water material.
//
// Layer 4 (the water layer: the water surfaces themselves) never shows in the reflection.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class ClassBuilder;
class Camera;
class MeshRenderer;
class RenderTexture;
}  // namespace eng

class MirrorReflection : public eng::Component {
public:
    static constexpr int kNeverReflectedLayer = 4;

    int m_TextureSize = 512;
    float m_ClipPlaneOffset = 0.1f;
    int m_ReflectLayers = -1;
    eng::Ref<eng::Camera> m_ReflectionCamera;
    // The one reflection texture of every mirror (on an object of its own, as textures here
    // are components).
    static eng::Ref<eng::RenderTexture> m_ReflectionTexture;
    // The renderer whose material is the water's; its own renderer when left empty.
    eng::Ref<eng::MeshRenderer> oceanMaterial;
    eng::Ref<eng::Camera> cam;
    bool enableMirrorReflection = true;
    float alpha = 1;

    MirrorReflection();

    // The first mirror of the scene, looked up on first use and kept.
    static MirrorReflection* instance();
    static void resetStatics();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    void CreateMirrorObjects(eng::Camera* currentCamera, eng::Camera*& reflectionCamera);
    static void UpdateCameraModes(eng::Camera* src, eng::Camera* dest);
    static void CalculateReflectionMatrix(glm::mat4& reflectionMat, const glm::vec4& plane);
    glm::vec4 CameraSpacePlane(eng::Camera* camera, const glm::vec3& pos, const glm::vec3& normal,
                               float sideSign) const;
    static void CalculateObliqueMatrix(glm::mat4& projection, const glm::vec4& clipPlane);
    static float sgn(float a);

    // The water shader level for a reflection setting and an opacity.
    static int shaderLevel(bool reflection, float alpha);
    int instanceNumber() const { return instanceNumber_; }
    static void Reflect(eng::ClassBuilder<MirrorReflection>& c);

private:
    int instanceNumber_;
};
