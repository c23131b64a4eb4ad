#include "engine/ui/ScreenOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/render/PictureLibrary.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/PageLayout.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UiCollector.h"

namespace eng {

namespace {

constexpr float kDefaultTextSize = 16;

Rect toRect(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }

TextEffects outlineFor(bool outline, float size) {
    TextEffects fx;
    if (outline) fx.outlineWidth = std::max(1.0f, size * 0.06f);
    return fx;
}

// The point of the rectangle that a text with this anchor sits at.
glm::vec2 anchorIn(const ScreenRect& r, TextAnchor anchor) {
    const int col = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float x = col == 0 ? r.x : col == 1 ? r.x + r.width / 2 : r.x + r.width;
    const float y = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height / 2 : r.y;
    return {x, y};
}

// A picture lying wholly beside the screen (a page parked until it slides in) or drawn to no
// area (a panel popped down to nothing) is not asked for: made, it would be held from the
// scene's first frame on, long before it shows. It is made on the frame it first shows.
bool showsNothing(const ScreenRect& r) {
    const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    return x1 <= x0 || y1 <= y0 || x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(Screen::width) ||
           y0 >= static_cast<float>(Screen::height);
}

TextureId pictureShownIn(const ScreenRect& r, const std::string& picture) {
    return showsNothing(r) ? 0 : PictureLibrary::texture(picture);
}

void drawScreenTexture(RenderDevice& device, const GUITexture& t) {
    if (t.color.a <= 0) return;
    const ScreenRect r = t.screenRect();
    device.drawScreenQuad(toRect(r), pictureShownIn(r, t.texture), t.color);
}

void drawScreenText(RenderDevice& device, const GUIText& t) {
    if (t.text.empty() || t.color.a <= 0) return;
    const float size = t.fontSize > 0 ? static_cast<float>(t.fontSize) : kDefaultTextSize;
    device.drawText(t.text, t.anchorPoint(), size, t.color, t.anchor, t.bold, outlineFor(t.outline, size));
}

void drawLayoutImage(RenderDevice& device, const UIImage& image) {
    if (image.color.a <= 0) return;
    const ScreenRect r = image.screenRect();
    device.drawScreenQuad(toRect(r), pictureShownIn(r, image.picture), image.color);
}

void drawLayoutText(RenderDevice& device, const UIText& text) {
    if (text.text.empty() || text.color.a <= 0) return;
    // Text scales with its object, as images do, so a panel popping in from scale 0 hides it.
    const float scale = std::abs(text.gameObject()->transform().lossyScale().y);
    const float size = text.fontSize * Canvas::pixelScale().y * scale;
    if (size < 1) return;
    const auto anchor = static_cast<TextAnchor>(std::clamp(text.alignment, 0, 8));
    device.drawText(text.text, anchorIn(text.screenRect(), anchor), size, text.color, anchor, text.bold,
                    outlineFor(text.outline, size));
}

}  // namespace

void ScreenOverlay::claimPictures(UiSnapshot& snap) {
    PageLayout::follow();
    UiCollector::collect(snap);
    for (const ScreenEntry& e : snap.screen)
        if (e.texture && e.texture->color.a > 0 && !showsNothing(e.texture->screenRect()))
            PictureLibrary::claim(e.texture->texture);
    for (const UiEntry& e : snap.layout)
        if (auto* img = dynamic_cast<const UIImage*>(e.element);
            img && img->color.a > 0 && !showsNothing(img->screenRect()))
            PictureLibrary::claim(img->picture);
}

void ScreenOverlay::draw(RenderDevice& device, UiSnapshot& snap) {
    PageLayout::follow();
    UiCollector::collect(snap);

    std::stable_sort(snap.screen.begin(), snap.screen.end(),
                     [](const ScreenEntry& a, const ScreenEntry& b) { return a.depth < b.depth; });
    // The game's page first; the layers in plain screen pixels (the phone's own windows) go
    // over everything, canvases included.
    auto onPage = [](const ScreenEntry& e) { return e.texture ? e.texture->onPage : e.text->onPage; };
    auto drawScreen = [&](bool page) {
        for (const ScreenEntry& e : snap.screen) {
            if (onPage(e) != page) continue;
            if (e.texture)
                drawScreenTexture(device, *e.texture);
            else
                drawScreenText(device, *e.text);
        }
    };
    drawScreen(true);

    // Canvas by canvas; within one, images under texts so labels sit on their buttons.
    auto& layout = snap.layout;
    auto isText = [](const UiEntry& e) { return dynamic_cast<const UIText*>(e.element) != nullptr; };
    std::stable_sort(layout.begin(), layout.end(), [&](const UiEntry& a, const UiEntry& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
        const bool ta = isText(a), tb = isText(b);
        if (ta != tb) return !ta;
        return a.order < b.order;
    });
    for (const UiEntry& e : layout) {
        if (auto* img = dynamic_cast<const UIImage*>(e.element))
            drawLayoutImage(device, *img);
        else if (auto* txt = dynamic_cast<const UIText*>(e.element))
            drawLayoutText(device, *txt);
    }
    drawScreen(false);
}

}  // namespace eng
