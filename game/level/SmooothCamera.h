// The level camera: activates the dinosaur chosen on the carousel and follows its
// "CamLookAt" point from behind and above, with damped turning and damped height.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class SmooothCamera : public eng::Component {
public:
    eng::Ref<eng::GameObject> croc1, croc2, croc3, croc4, croc5;
    std::string selectedCroc;
    eng::Ref<eng::GameObject> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void Start() override;
    void LateUpdate() override;

    // Unity-style angle interpolation: the shortest way round, t clamped to 0..1.
    static float LerpAngle(float from, float to, float t);

    static void Reflect(eng::ClassBuilder<SmooothCamera>& c);
};
