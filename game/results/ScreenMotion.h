// The results screens' spring motions: a screen element's normalised position slides to
// (x, y) over `time` seconds after `delay`, keeping its depth (and y when none is given).
#pragma once
#include <optional>

namespace eng {
class Component;
}

class ScreenMotion {
public:
    static void slide(eng::Component* element, float x, std::optional<float> y, float time, float delay);
};
