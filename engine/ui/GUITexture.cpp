#include "engine/ui/GUITexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/PageLayout.h"

namespace eng {

ScreenRect GUITexture::screenRect() const {
    const glm::vec3 p = gameObject()->transform().position();
    if (!onPage)
        return {p.x * static_cast<float>(Screen::width) + pixelInset.x,
                p.y * static_cast<float>(Screen::height) + pixelInset.y, pixelInset.z, pixelInset.w};
    if (PageLayout::isBackdrop(referenceSize)) {
        const ScreenRect r = PageLayout::cover({p.x, p.y}, {pixelInset.z, pixelInset.w});
        return {r.x + pixelInset.x, r.y + pixelInset.y, r.width, r.height};
    }
    const glm::vec2 at = PageLayout::toScreen({p.x, p.y});
    return PageLayout::pushOffPage({at.x + pixelInset.x, at.y + pixelInset.y, pixelInset.z, pixelInset.w});
}

void GUITexture::placeCentreAt(glm::vec2 screenPoint) {
    // The drawn rectangle grows with the position along each axis, as a line on the page and
    // in plain pixels and faster through a margin: the position is found by halving, an axis
    // at a time.
    Transform& tr = gameObject()->transform();
    glm::vec3 p = tr.position();
    for (int axis = 0; axis < 2; ++axis) {
        float lo = -4, hi = 5;
        for (int i = 0; i < 48; ++i) {
            p[axis] = 0.5f * (lo + hi);
            tr.setPosition(p);
            (screenRect().centre()[axis] < screenPoint[axis] ? lo : hi) = p[axis];
        }
        p[axis] = 0.5f * (lo + hi);
    }
    tr.setPosition(p);
}

float GUITexture::depth() const { return gameObject()->transform().position().z; }

void GUITexture::Reflect(ClassBuilder<GUITexture>& c) {
    c.field("texture", &GUITexture::texture);
    c.field("color", &GUITexture::color);
    c.field("pixelInset", &GUITexture::pixelInset);
    c.field("referenceSize", &GUITexture::referenceSize);
    c.field("onPage", &GUITexture::onPage);
}

}  // namespace eng
