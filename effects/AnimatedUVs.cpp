/*
 * Adds up a texture offset over time and hands it to the enabled MeshRenderer on the same object.
 */
#include "effects/AnimatedUVs.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/render/MeshRenderer.h"

using namespace eng;

void AnimatedUVs::LateUpdate() {
    // A rate of 1 moves the offset by 0.1 a second, and it keeps growing while the renderer is
    // missing or disabled.
    uvOffset += uvAnimationRate * 0.1f * Time::deltaTime;
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer || !renderer->enabled()) return;
    if (materialIndex == 0 && textureName == "_MainTex") renderer->textureOffset = uvOffset;
}

void AnimatedUVs::Reflect(ClassBuilder<AnimatedUVs>& c) {
    c.field("materialIndex", &AnimatedUVs::materialIndex);
    c.field("uvAnimationRate", &AnimatedUVs::uvAnimationRate);
    c.field("textureName", &AnimatedUVs::textureName);
    c.field("uvOffset", &AnimatedUVs::uvOffset);
}
