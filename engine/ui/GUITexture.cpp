#include "engine/ui/GUITexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Registry.h"

namespace eng {

ScreenRect GUITexture::screenRect() const {
    const glm::vec3 p = gameObject()->transform().position();
    return {p.x * static_cast<float>(Screen::width) + pixelInset.x,
            p.y * static_cast<float>(Screen::height) + pixelInset.y, pixelInset.z, pixelInset.w};
}

float GUITexture::depth() const { return gameObject()->transform().position().z; }

void GUITexture::Reflect(ClassBuilder<GUITexture>& c) {
    c.field("texture", &GUITexture::texture);
    c.field("color", &GUITexture::color);
    c.field("pixelInset", &GUITexture::pixelInset);
}

}  // namespace eng
