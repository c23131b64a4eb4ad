/*
 * Turns reference sizes into pixels for the current screen and tests presses against the resulting
 * rectangles. The sizers store their inputs on the element, and PageLayout::relayout() passes
 * those back in when the screen changes. Sizing must therefore depend only on the stored values
 * and the screen, not on the previous pixel size.
 */
#include "engine/ui/GuiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PageLayout.h"

namespace eng {

void GuiTextureSizer(GUITexture* element, float width, float height) {
    if (!element) return;
    const glm::vec2 reference{width, height};
    const float s = PageLayout::isBackdrop(reference) ? PageLayout::coverScale() : PageLayout::scale();
    element->referenceSize = reference;
    element->pixelInset = {0, 0, width * s, height * s};
}

void GuiFontSizer(GUIText* text, int divisor) {
    if (!text || divisor <= 0) return;
    text->fontDivisor = divisor;
    // The small addition keeps a width that float rounding left just under a whole pixel from
    // losing one in the cast.
    text->fontSize = static_cast<int>(PageLayout::size().x + 1e-3f) / divisor;
    if (text->fitWidth <= 0) return;
    const float room = text->fitWidth * PageLayout::scale();
    const float width = text->screenRect().width;
    if (width <= room || width <= 0) return;
    // Scaling by room / width gets close in one step: size 40 at width 400 with room for 300
    // becomes 30. The loop then removes any excess left.
    text->fontSize = std::max(1, static_cast<int>(static_cast<float>(text->fontSize) * room / width));
    while (text->fontSize > 1 && text->screenRect().width > room) --text->fontSize;
}

bool tappedThisFrame(const ScreenElement* element) {
    if (!element || !Input::GetMouseButtonDown(0)) return false;
    // Sizes must match the current screen before the rectangle is read.
    PageLayout::follow();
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
