// Turns its object steadily about the world's up axis: the showroom's turntable and the
// menu's slowly rotating props.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class Turntable : public eng::Component {
public:
    float degreesPerSecond = 20;

    void Update() override;
    static void Reflect(eng::ClassBuilder<Turntable>& c);
};
