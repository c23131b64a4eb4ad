#include "platform/native/NativeOverlay.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace platform {

namespace {

// Depths keep the layers in the order a phone stacks them: page, dialog, loading, toast.
constexpr float kPageDepth = 900, kDialogDepth = 910, kLoadingDepth = 920, kToastDepth = 930;
const glm::vec4 kCard{0.96f, 0.96f, 0.96f, 1};
const glm::vec4 kInk{0.1f, 0.1f, 0.1f, 1};
const glm::vec4 kAccent{0.0f, 0.47f, 0.84f, 1};

glm::vec2 screen() { return {static_cast<float>(eng::Screen::width), static_cast<float>(eng::Screen::height)}; }

}  // namespace

NativeOverlay::~NativeOverlay() {
    if (eng::GameObject* r = root_.get()) eng::World::current().destroy(r);
}

eng::GameObject* NativeOverlay::ensureRoot() {
    if (!root_) {
        eng::World& w = eng::World::current();
        eng::GameObject* r = w.createObject("NativeOverlay");
        w.dontDestroyOnLoad(r);
        root_ = r;
    }
    return root_.get();
}

void NativeOverlay::clear(Layer& layer) {
    if (eng::GameObject* p = layer.panel.get()) eng::World::current().destroy(p);
    layer = Layer{};
}

eng::GameObject* NativeOverlay::panel(Layer& layer, const std::string& name, glm::vec2 centre, glm::vec2 size,
                                      float depth, const glm::vec4& colour) {
    clear(layer);
    eng::GameObject* o = eng::World::current().createObject(name, ensureRoot());
    o->transform().setLocalPosition({centre.x / screen().x, centre.y / screen().y, depth});
    auto* t = o->AddComponent<eng::GUITexture>();
    t->color = colour;
    t->pixelInset = {-size.x / 2, -size.y / 2, size.x, size.y};
    layer.panel = o;
    return o;
}

eng::GameObject* NativeOverlay::text(eng::GameObject* parent, const std::string& name, const std::string& s,
                                     glm::vec2 at, int size, float depth, const glm::vec4& colour) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    const glm::vec3 p = parent->transform().position();
    o->transform().setLocalPosition({at.x / screen().x - p.x, at.y / screen().y - p.y, depth + 1 - p.z});
    auto* t = o->AddComponent<eng::GUIText>();
    t->text = s;
    t->fontSize = size;
    t->color = colour;
    t->anchor = eng::TextAnchor::MiddleCenter;
    t->outline = false;
    return o;
}

void NativeOverlay::addButtons(Layer& layer, const std::vector<Button>& buttons, glm::vec2 centre, float width,
                               float depth) {
    if (buttons.empty()) return;
    const float gap = 16;
    const float w =
        std::min(220.0f, (width - gap * static_cast<float>(buttons.size() + 1)) / static_cast<float>(buttons.size()));
    const float h = 56;
    float x =
        centre.x - (w * static_cast<float>(buttons.size()) + gap * static_cast<float>(buttons.size() - 1)) / 2 + w / 2;
    eng::GameObject* parent = layer.panel.get();
    const glm::vec3 p = parent->transform().position();
    for (const Button& b : buttons) {
        eng::GameObject* o = eng::World::current().createObject("Button " + b.label, parent);
        o->transform().setLocalPosition({x / screen().x - p.x, centre.y / screen().y - p.y, depth + 1 - p.z});
        auto* t = o->AddComponent<eng::GUITexture>();
        t->color = kAccent;
        t->pixelInset = {-w / 2, -h / 2, w, h};
        text(o, "Label", b.label, {x, centre.y}, 24, depth + 1);
        layer.buttons.emplace_back(o, b.answer);
        x += w + gap;
    }
}

void NativeOverlay::showToast(const std::string& s) {
    const glm::vec2 size{std::min(screen().x - 80, 40.0f + 14.0f * static_cast<float>(s.size())), 64};
    const glm::vec2 centre{screen().x / 2, 110};
    eng::GameObject* p = panel(toast_, "Toast", centre, size, kToastDepth, {0.2f, 0.2f, 0.2f, 0.9f});
    text(p, "Text", s, centre, 24, kToastDepth);
}

void NativeOverlay::hideToast() { clear(toast_); }

void NativeOverlay::showLoading(const std::string& title, const std::string& message) {
    const glm::vec2 centre = screen() / 2.0f;
    eng::GameObject* p = panel(loading_, "Loading", centre, {420, 150}, kLoadingDepth, kCard);
    text(p, "Title", title, centre + glm::vec2(0, 30), 30, kLoadingDepth, kInk);
    text(p, "Message", message, centre - glm::vec2(0, 25), 24, kLoadingDepth, kInk);
}

void NativeOverlay::hideLoading() { clear(loading_); }

void NativeOverlay::showDialog(const std::string& title, const std::string& message,
                               const std::optional<std::string>& fieldText, const std::vector<Button>& buttons) {
    const glm::vec2 centre = screen() / 2.0f;
    const glm::vec2 size{std::min(760.0f, screen().x - 60), fieldText ? 360.0f : 300.0f};
    eng::GameObject* p = panel(dialog_, "Dialog", centre, size, kDialogDepth, kCard);
    const float top = centre.y + size.y / 2;
    text(p, "Title", title, {centre.x, top - 40}, 32, kDialogDepth, kInk);
    text(p, "Message", message, {centre.x, top - 110}, 24, kDialogDepth, kInk);
    if (fieldText) {
        eng::GameObject* f = eng::World::current().createObject("Field", p);
        const glm::vec3 pp = p->transform().position();
        f->transform().setLocalPosition({0, (top - 175) / screen().y - pp.y, 1});
        auto* t = f->AddComponent<eng::GUITexture>();
        t->color = glm::vec4(1);
        t->pixelInset = {-size.x / 2 + 40, -26, size.x - 80, 52};
        text(f, "Text", *fieldText, {centre.x, top - 175}, 26, kDialogDepth + 1, kInk);
        dialog_.field = f;
    }
    dialog_.buttons.clear();
    addButtons(dialog_, buttons, {centre.x, centre.y - size.y / 2 + 50}, size.x, kDialogDepth);
}

void NativeOverlay::setFieldText(const std::string& s) {
    eng::GameObject* f = dialog_.field.get();
    if (!f) return;
    for (eng::GameObject* c : f->children())
        if (auto* t = c->GetComponent<eng::GUIText>()) t->text = s;
}

void NativeOverlay::hideDialog() { clear(dialog_); }

void NativeOverlay::showPage(const std::string& title, const std::vector<Button>& buttons) {
    const glm::vec2 centre = screen() / 2.0f;
    eng::GameObject* p = panel(page_, "WebView", centre, screen() - glm::vec2(80, 80), kPageDepth, kCard);
    text(p, "Title", title, {centre.x, screen().y - 120}, 36, kPageDepth, kInk);
    page_.buttons.clear();
    addButtons(page_, buttons, {centre.x, 140}, screen().x - 160, kPageDepth);
}

void NativeOverlay::hidePage() { clear(page_); }

std::optional<std::string> NativeOverlay::buttonAt(glm::vec2 point) const {
    for (const Layer* layer : {&dialog_, &page_}) {
        if (!layer->panel) continue;
        for (const auto& [button, answer] : layer->buttons) {
            eng::GameObject* b = button.get();
            if (!b) continue;
            auto* t = b->GetComponent<eng::GUITexture>();
            if (t && t->HitTest(point)) return answer;
        }
        return std::nullopt;  // the topmost shown layer takes every press
    }
    return std::nullopt;
}

}  // namespace platform
