// Scene content that tries one operation of each framework service when its scene starts:
// the ad placements, Facebook sign-in and share, and the analytics page report. It relies on
// no answer; a call the framework cannot serve does not stop the ones after it.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class CheckList : public eng::Component {
public:
    void Start() override;
    static void Reflect(eng::ClassBuilder<CheckList>& c);
};
