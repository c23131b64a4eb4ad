// A component that scenes carry on their sound objects; it has no behaviour of its own.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class SoundsScript : public eng::Component {
public:
    static void Reflect(eng::ClassBuilder<SoundsScript>& c);
};
