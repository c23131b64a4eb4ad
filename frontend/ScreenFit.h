// Sizes a decorative screen texture against the 1280 x 800 reference page (and a screen text's
// font against the page's width), so pictures and texts that no screen controller sizes still
// fit every screen size, and keep fitting when the screen changes.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class ScreenFit : public eng::Component {
public:
    float width = 0;  // reference pixels; 0 leaves the texture's rectangle alone
    float height = 0;
    int fontDivisor = 0;  // font size = page width / fontDivisor; 0 leaves the font alone

    void Start() override;
    static void Reflect(eng::ClassBuilder<ScreenFit>& c);
};
