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

float GUITexture::depth() const { return gameObject()->transform().position().z; }

void GUITexture::Reflect(ClassBuilder<GUITexture>& c) {
    c.field("texture", &GUITexture::texture);
    c.field("color", &GUITexture::color);
    c.field("pixelInset", &GUITexture::pixelInset);
    c.field("referenceSize", &GUITexture::referenceSize);
    c.field("onPage", &GUITexture::onPage);
}

}  // namespace eng
