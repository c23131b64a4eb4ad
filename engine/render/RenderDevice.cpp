/*
 * Measures text with fonts from one shared library rather than per device, so headless and drawing
 * devices get equal sizes.
 */
#include "engine/render/RenderDevice.h"

#include "engine/render/Font.h"

namespace eng {

const Font* RenderDevice::font(bool bold) const { return FontLibrary::shared().get(bold); }

glm::vec2 RenderDevice::measureText(std::string_view utf8, float pixelSize, bool bold) const {
    const Font* f = font(bold);
    return f ? f->measure(utf8, pixelSize) : glm::vec2(0);
}

}  // namespace eng
