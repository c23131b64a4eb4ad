// The water demonstration's camera: W, S, A and D move it over the pond, the arrow keys turn
// and tilt it, as the overlay's captions tell.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class WaterDemoCamera : public eng::Component {
public:
    float moveSpeed = 6;   // metres per second
    float turnSpeed = 45;  // degrees per second

    void Update() override;
    static void Reflect(eng::ClassBuilder<WaterDemoCamera>& c);
};
