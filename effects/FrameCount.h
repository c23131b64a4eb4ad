// The water demonstration overlay: the measured frame rate, the controls' captions, and
// sliders for the light's colour and the water's shore line, opacity, mirror switch and
// reflection strength.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class ClassBuilder;
class Light;
class MeshRenderer;
}  // namespace eng

class MirrorReflection;

class FrameCount : public eng::Component {
public:
    eng::Ref<eng::Light> directLight;
    eng::Ref<MirrorReflection> mirrorReflection;
    // The renderer whose material is the water's; the mirror's when left empty.
    eng::Ref<eng::MeshRenderer> oceanMat;
    float intevalTime = 1;
    float reflectionIntensity = 0.3f;
    float shoreLineIntensity = 4.8f;
    float alpha = 0.7f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // Frames per second over the last whole interval.
    float measuredRate() const { return rate_; }
    const glm::vec3& lightColour() const { return lightColour_; }
    static void Reflect(eng::ClassBuilder<FrameCount>& c);

private:
    eng::MeshRenderer* water() const;

    glm::vec3 lightColour_{1};
    float rate_ = 0;
    float sinceMeasure_ = 0;
    int framesSinceMeasure_ = 0;
};
