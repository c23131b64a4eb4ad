/*
 * Computes the page's scale and place from the current screen size on demand, so positions need no
 * cached state. Sizes stored on textures and texts do go stale, and follow() compares the screen
 * with the last size laid out to decide when to redo them. The sizers in GuiLayout then recompute
 * each such element from its stored reference size or font divisor.
 */
#include "engine/ui/PageLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/GuiLayout.h"

namespace eng {

namespace {

glm::vec2 screenSize() { return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

// How far a span [lo, lo + len] moves on: the share of it beyond the page's low or high edge
// times the margin on that side.
float pushAlong(float lo, float len, float pageLo, float pageHi, float marginLo, float marginHi) {
    // A span without length has no share to take and would divide by zero below, so it gets the
    // whole margin or none.
    if (len <= 0) return lo > pageHi ? marginHi : lo < pageLo ? -marginLo : 0;
    // On a 1600 x 800 screen the page spans x 160 to 1440. A span from 1390 to 1490 is half beyond
    // the edge and moves 80, half the margin; one starting at 1440 moves 160 and begins at the
    // screen's edge.
    const float beyondHi = std::clamp(lo + len - pageHi, 0.0f, len);
    const float beyondLo = std::clamp(pageLo - lo, 0.0f, len);
    return (marginHi * beyondHi - marginLo * beyondLo) / len;
}

struct Laid {
    int width = 0, height = 0;
};
Laid& laid() {
    static Laid l;
    return l;
}

}  // namespace

float PageLayout::scale() {
    const glm::vec2 s = screenSize();
    // The floor keeps the scale above zero when the screen has no width or height.
    return std::max(std::min(s.x / kWidth, s.y / kHeight), 1e-4f);
}

float PageLayout::coverScale() {
    const glm::vec2 s = screenSize();
    return std::max(std::max(s.x / kWidth, s.y / kHeight), 1e-4f);
}

glm::vec2 PageLayout::size() { return glm::vec2(kWidth, kHeight) * scale(); }

glm::vec2 PageLayout::origin() { return (screenSize() - size()) / 2.0f; }

glm::vec2 PageLayout::toScreen(glm::vec2 normalised) { return origin() + normalised * size(); }

ScreenRect PageLayout::pushOffPage(const ScreenRect& r) {
    const glm::vec2 lo = origin(), hi = origin() + size(), screen = screenSize();
    ScreenRect out = r;
    // The low margin equals the page's origin because the screen starts at 0.
    out.x += pushAlong(r.x, r.width, lo.x, hi.x, lo.x, screen.x - hi.x);
    out.y += pushAlong(r.y, r.height, lo.y, hi.y, lo.y, screen.y - hi.y);
    return out;
}

ScreenRect PageLayout::cover(glm::vec2 normalised, glm::vec2 pixels) {
    const float s = coverScale();
    const glm::vec2 page = glm::vec2(kWidth, kHeight) * s;
    // At 1600 x 800 the cover scale is 1.25 and the page 1600 x 1000, so position (0, 0) lands at
    // (0, -100), cropping top and bottom alike.
    const glm::vec2 at = (screenSize() - page) / 2.0f + normalised * page;
    return {at.x, at.y, pixels.x, pixels.y};
}

void PageLayout::follow() {
    Laid& l = laid();
    if (l.width == Screen::width && l.height == Screen::height) return;
    relayout();
}

void PageLayout::relayout() {
    // Storing the size first makes follow() return early until the screen changes again.
    laid() = {Screen::width, Screen::height};
    for (GameObject* o : World::current().allObjects()) {
        for (auto& holder : o->components()) {
            if (auto* t = dynamic_cast<GUITexture*>(holder.get())) {
                // Textures without a reference size did not get their inset from the sizer and
                // keep it as it is.
                if (t->referenceSize.x > 0 || t->referenceSize.y > 0)
                    GuiTextureSizer(t, t->referenceSize.x, t->referenceSize.y);
            } else if (auto* x = dynamic_cast<GUIText*>(holder.get())) {
                if (x->fontDivisor > 0) GuiFontSizer(x, x->fontDivisor);
            }
        }
    }
}

}  // namespace eng
