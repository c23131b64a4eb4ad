/*
 * Places layout elements on the screen, describes their fields for reflection and runs button
 * bindings. An element's rectangle comes from its offset to the nearest canvas, scaled to pixels
 * around the screen's centre and then pushed through the page margin. A button resolves its
 * targets by name at the time of the click, so bindings hold strings and not pointers.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PageLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

namespace eng {

glm::vec2 Canvas::pixelScale() { return glm::vec2(PageLayout::scale()); }

// The canvas origin maps to the middle of the screen, and p.z plays no part.
glm::vec2 Canvas::toScreen(const glm::vec3& p) {
    const glm::vec2 s = pixelScale();
    return {static_cast<float>(Screen::width) / 2 + p.x * kPixelsPerUnit * s.x,
            static_cast<float>(Screen::height) / 2 + p.y * kPixelsPerUnit * s.y};
}

void Canvas::Reflect(ClassBuilder<Canvas>& c) { c.field("sortingOrder", &Canvas::sortingOrder); }

namespace {
// The search starts at the object itself and goes up, so the nearest canvas wins; null means there
// is none above it.
const Canvas* canvasOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}
}  // namespace

ScreenRect UIElement::screenRect() const {
    const GameObject* o = gameObject();
    glm::vec3 p = o->transform().position();
    const Canvas* canvas = canvasOf(o);
    // Only the canvas's position is taken out, so moving a canvas does not move its elements on
    // the screen. Without a canvas the world position is used directly.
    if (canvas) p -= canvas->gameObject()->transform().position();
    const glm::vec3 scale = o->transform().lossyScale();
    const glm::vec2 centre = Canvas::toScreen(p);
    // A backdrop covers the screen; anything else keeps its shape on the page.
    const float s = PageLayout::isBackdrop(size) ? PageLayout::coverScale() : PageLayout::scale();
    // A mirrored object has a negative scale; the absolute value keeps the rectangle's size
    // positive, which contains() relies on.
    const float w = size.x * std::abs(scale.x) * s;
    const float h = size.y * std::abs(scale.y) * s;
    // A 200 x 60 element at the canvas origin on a 1280 x 800 screen gives (540, 370, 200, 60). A
    // centred backdrop sticks out equally on both sides, so its two pushes cancel and it stays
    // centred.
    return PageLayout::pushOffPage({centre.x - w / 2, centre.y - h / 2, w, h});
}

int UIElement::sortingOrder() const {
    const Canvas* c = canvasOf(gameObject());
    return c ? c->sortingOrder : 0;
}

void UIElement::Reflect(ClassBuilder<UIElement>& c) {
    c.field("size", &UIElement::size);
    c.field("color", &UIElement::color);
    c.field("raycastTarget", &UIElement::raycastTarget);
}

// The base call adds the fields shared with UIText, so a new common field belongs in
// UIElement::Reflect.
void UIImage::Reflect(ClassBuilder<UIImage>& c) {
    c.base<UIElement>();
    c.field("picture", &UIImage::picture);
}

void UIText::Reflect(ClassBuilder<UIText>& c) {
    c.base<UIElement>();
    c.field("text", &UIText::text);
    c.field("fontSize", &UIText::fontSize);
    c.field("alignment", &UIText::alignment);
    c.field("bold", &UIText::bold);
    c.field("outline", &UIText::outline);
}

void to_json(nlohmann::json& j, const ButtonBinding& b) {
    j = nlohmann::json{{"object", b.object}, {"component", b.component}, {"method", b.method}, {"arg", b.arg}};
}

// The three names are required, as at() throws when a key is missing; only "arg" may be left out,
// and it then reads as null.
void from_json(const nlohmann::json& j, ButtonBinding& b) {
    b.object = j.at("object").get<std::string>();
    b.component = j.at("component").get<std::string>();
    b.method = j.at("method").get<std::string>();
    b.arg = j.contains("arg") ? j.at("arg") : nlohmann::json(nullptr);
}

void UIButton::click() {
    if (!interactable) return;
    // Copy: a bound method may load a scene or destroy this button.
    const std::vector<ButtonBinding> bindings = onClick;
    for (const ButtonBinding& b : bindings) {
        // The string is tried as a path first and passed to find() only if that fails. A binding
        // without a target is logged and skipped, and the later ones still run.
        GameObject* target = World::current().findPath(b.object);
        if (!target) target = World::current().find(b.object);
        if (!target) {
            Log::warning("button '" + gameObject()->path() + "': no object '" + b.object + "'");
            continue;
        }
        Component* c = target->GetComponent(b.component);
        // A missing component ends the test before the call, so it gives the same warning as a
        // missing method.
        if (!c || !Registry::call(*c, b.method, b.arg))
            Log::warning("button '" + gameObject()->path() + "': no method " + b.component + "." + b.method);
    }
}

void UIButton::Reflect(ClassBuilder<UIButton>& c) {
    c.field("onClick", &UIButton::onClick);
    c.field("interactable", &UIButton::interactable);
    c.field("clickSound", &UIButton::clickSound);
    c.method("click", &UIButton::click);
}

}  // namespace eng
