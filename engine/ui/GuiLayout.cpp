#include "engine/ui/GuiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace eng {

void GuiTextureSizer(GUITexture* element, float width, float height) {
    if (!element) return;
    element->pixelInset = {0, 0, width * static_cast<float>(Screen::width) / kReferenceWidth,
                           height * static_cast<float>(Screen::height) / kReferenceHeight};
}

bool tappedThisFrame(const ScreenElement* element) {
    if (!element || !Input::GetMouseButtonDown(0)) return false;
    const ScreenRect r = element->screenRect();
    for (const glm::vec2& p : Input::pressesThisFrame())
        if (r.contains(p)) return true;
    return false;
}

bool tappedShown(const ScreenElement* element) { return element && element->shown() && tappedThisFrame(element); }

void placeElement(Component* element, float x, float y, float z) {
    if (element) element->gameObject()->transform().setPosition({x, y, z});
}

}  // namespace eng
