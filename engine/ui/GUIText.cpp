#include "engine/ui/GUIText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Registry.h"

namespace eng {

glm::vec2 GUIText::anchorPoint() const {
    const glm::vec3 p = gameObject()->transform().position();
    return {p.x * static_cast<float>(Screen::width) + pixelOffset.x,
            p.y * static_cast<float>(Screen::height) + pixelOffset.y};
}

ScreenRect GUIText::screenRect() const {
    // Approximate box: the text layer measures exactly when drawing.
    const float size = static_cast<float>(fontSize > 0 ? fontSize : 16);
    const float w = size * 0.6f * static_cast<float>(text.size());
    const float h = size * 1.2f;
    const glm::vec2 a = anchorPoint();
    const int col = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float x = a.x - (col == 1 ? w / 2 : col == 2 ? w : 0);
    const float y = a.y - (row == 0 ? h : row == 1 ? h / 2 : 0);
    return {x, y, w, h};
}

float GUIText::depth() const { return gameObject()->transform().position().z; }

void GUIText::Reflect(ClassBuilder<GUIText>& c) {
    c.field("text", &GUIText::text);
    c.field("fontSize", &GUIText::fontSize);
    c.field("color", &GUIText::color);
    c.field("anchor", &GUIText::anchor);
    c.field("pixelOffset", &GUIText::pixelOffset);
    c.field("bold", &GUIText::bold);
    c.field("outline", &GUIText::outline);
}

}  // namespace eng
