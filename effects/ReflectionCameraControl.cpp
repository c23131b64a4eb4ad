/*
 * Switches the global culling flag on just before its camera renders and off again afterwards, so
 * the reversal does not reach other cameras' renders.
 */
#include "effects/ReflectionCameraControl.h"

#include "effects/MirrorReflection.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"

using namespace eng;

void ReflectionCameraControl::OnPreRender() { Camera::invertCulling = true; }

void ReflectionCameraControl::OnPostRender() {
    // Set again after each render, so a recreated texture is picked up.
    if (Camera* camera = GetComponent<Camera>()) camera->targetTexture = MirrorReflection::m_ReflectionTexture.get();
    Camera::invertCulling = false;
}

void ReflectionCameraControl::OnDestroy() { Camera::invertCulling = false; }

void ReflectionCameraControl::Reflect(ClassBuilder<ReflectionCameraControl>&) {}
