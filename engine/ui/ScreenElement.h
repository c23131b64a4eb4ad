// Anything drawn in screen space that a pointer can hit: screen textures and texts, and the
// layout interface's images, texts and buttons.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels from the bottom-left corner
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 centre() const { return {x + width / 2, y + height / 2}; }
};

class ScreenElement : public Component {
public:
    virtual ScreenRect screenRect() const = 0;
    bool HitTest(glm::vec2 screenPoint) const { return screenRect().contains(screenPoint); }
    // Drawn and hit-testable: the object is active and the element enabled.
    bool shown() const { return isActiveAndEnabled(); }
};

}  // namespace eng
