// Keeps its object, with its children, alive across every later scene load.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class DontDestroy : public eng::Component {
public:
    void Awake() override;
    static void Reflect(eng::ClassBuilder<DontDestroy>& c);
};
