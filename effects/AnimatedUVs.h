// Scrolls a renderer's texture: the offset grows by the rate every frame after the updates.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class AnimatedUVs : public eng::Component {
public:
    // Renderers here carry one material, so only number 0 names one.
    int materialIndex = 0;
    glm::vec2 uvAnimationRate{0.0001f, 0};
    // Only the main texture ("_MainTex") has an offset in this engine's materials.
    std::string textureName = "_MainTex";
    glm::vec2 uvOffset{0, 0};

    void LateUpdate() override;
    static void Reflect(eng::ClassBuilder<AnimatedUVs>& c);
};
