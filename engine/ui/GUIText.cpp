/*
 * Works out where a text lies on the screen from its object's position, its pixel offset and its
 * measured size. anchorPoint gives the point the text hangs from, and screenRect builds the box
 * around it. An on-page text is measured in both steps, because its size affects how far it is
 * pushed past the page edge.
 */
#include "engine/ui/GUIText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Font.h"
#include "engine/ui/PageLayout.h"

namespace eng {

namespace {

constexpr float kDefaultSize = 16;

glm::vec2 measure(const GUIText& t) {
    const float size = t.fontSize > 0 ? static_cast<float>(t.fontSize) : kDefaultSize;
    if (const Font* f = FontLibrary::shared().get(t.bold)) return f->measure(t.text, size);
    // Estimate for when no font is loaded; it counts bytes, so 10 bytes at size 16 give 96 x 19.2.
    return {size * 0.6f * static_cast<float>(t.text.size()), size * 1.2f};
}

// The box of a text whose anchor point is `a`.
ScreenRect boxAt(glm::vec2 a, glm::vec2 size, TextAnchor anchor) {
    // Anchors are numbered row by row, three to a row: 5 is row 1, column 2. As y grows upwards,
    // the upper row lies a full height below its anchor.
    const int col = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float x = a.x - (col == 1 ? size.x / 2 : col == 2 ? size.x : 0);
    const float y = a.y - (row == 0 ? size.y : row == 1 ? size.y / 2 : 0);
    return {x, y, size.x, size.y};
}

}  // namespace

glm::vec2 GUIText::anchorPoint() const {
    const glm::vec3 p = gameObject()->transform().position();
    if (!onPage)
        return {p.x * static_cast<float>(Screen::width) + pixelOffset.x,
                p.y * static_cast<float>(Screen::height) + pixelOffset.y};
    const glm::vec2 a = PageLayout::toScreen({p.x, p.y}) + pixelOffset;
    // A text leaving the page goes on through the margin as a picture of its size would.
    const ScreenRect box = boxAt(a, measure(*this), anchor);
    const ScreenRect pushed = PageLayout::pushOffPage(box);
    // The push is applied as a shift, since the anchor need not be the box's corner.
    return a + glm::vec2(pushed.x - box.x, pushed.y - box.y);
}

ScreenRect GUIText::screenRect() const { return boxAt(anchorPoint(), measure(*this), anchor); }

float GUIText::depth() const { return gameObject()->transform().position().z; }

void GUIText::Reflect(ClassBuilder<GUIText>& c) {
    c.field("text", &GUIText::text);
    c.field("fontSize", &GUIText::fontSize);
    c.field("color", &GUIText::color);
    c.field("anchor", &GUIText::anchor);
    c.field("pixelOffset", &GUIText::pixelOffset);
    c.field("bold", &GUIText::bold);
    c.field("outline", &GUIText::outline);
    c.field("fontDivisor", &GUIText::fontDivisor);
    c.field("fitWidth", &GUIText::fitWidth);
    c.field("onPage", &GUIText::onPage);
}

}  // namespace eng
