/*
 * Draws the phone's own windows above the game as engine objects: toast, loading box, dialog and
 * exit page, each a layer under one root that survives level loads. Showing a layer destroys its
 * old panel, builds a new one in pixels for the present window, and stores a closure that can show
 * it again. followScreen runs those closures when the window size changes, and hiding a layer
 * drops its closure. The overlay only draws and reports which button lies under a point; acting on
 * the answer is left to the caller.
 */
#include "platform/native/NativeOverlay.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/PageLayout.h"

namespace platform {

namespace {

// Depths keep the layers in the order a phone stacks them: page, dialog, loading, toast.
constexpr float kPageDepth = 900, kDialogDepth = 910, kLoadingDepth = 920, kToastDepth = 930;
const glm::vec4 kCard{0.96f, 0.96f, 0.96f, 1};
const glm::vec4 kInk{0.1f, 0.1f, 0.1f, 1};
const glm::vec4 kAccent{0.0f, 0.47f, 0.84f, 1};

glm::vec2 screen() { return {static_cast<float>(eng::Screen::width), static_cast<float>(eng::Screen::height)}; }

// The phone's density: sizes below are for the 1280 x 800 reference screen and scale with it.
float dp(float v) { return v * eng::PageLayout::scale(); }

float textWidth(const std::string& s, float size) {
    const eng::Font* f = eng::FontLibrary::shared().get(true);
    // Without a font the width is estimated at 0.6 of the size per byte: 10 bytes at size 24 give
    // 144.
    return f ? f->measure(s, size).x : size * 0.6f * static_cast<float>(s.size());
}

// The font size at most `size` at which the text fits in `width`.
int fitting(const std::string& s, float size, float width) {
    const float w = textWidth(s, size);
    // Width grows with size, so one proportional step is enough: text 300 wide at size 24 gets 16
    // to fit in 200. Below 8 it stops shrinking, and very long text then runs over.
    if (w > width && w > 0) size = std::max(8.0f, size * width / w);
    return static_cast<int>(size);
}

}  // namespace

// The root is kept through level loads, so nothing but this removes it; the Ref is null if the
// object is already gone.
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
    // Also drops the references to the old buttons and field, so buttonAt cannot answer for them.
    layer = Layer{};
}

eng::GameObject* NativeOverlay::panel(Layer& layer, const std::string& name, glm::vec2 centre, glm::vec2 size,
                                      float depth, const glm::vec4& colour) {
    clear(layer);
    builtFor_ = {eng::Screen::width, eng::Screen::height};
    eng::GameObject* o = eng::World::current().createObject(name, ensureRoot());
    // Positions are fractions of the screen while sizes are pixels: a centre of (640, 400) in a
    // 1280 x 800 window becomes (0.5, 0.5), and the inset spreads half the size to each side.
    o->transform().setLocalPosition({centre.x / screen().x, centre.y / screen().y, depth});
    auto* t = o->AddComponent<eng::GUITexture>();
    t->onPage = false;  // the phone's own layer covers the whole window
    t->color = colour;
    t->pixelInset = {-size.x / 2, -size.y / 2, size.x, size.y};
    layer.panel = o;
    return o;
}

eng::GameObject* NativeOverlay::text(eng::GameObject* parent, const std::string& name, const std::string& s,
                                     glm::vec2 at, int size, float depth, const glm::vec4& colour) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    const glm::vec3 p = parent->transform().position();
    // Callers give screen pixels, so the parent's position is taken off to get a local one. The
    // extra 1 puts text in front of its parent: a dialog at 910 has its title at 911.
    o->transform().setLocalPosition({at.x / screen().x - p.x, at.y / screen().y - p.y, depth + 1 - p.z});
    auto* t = o->AddComponent<eng::GUIText>();
    t->onPage = false;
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
    // Every button as wide as its label needs (all as wide as the widest, as a phone's button
    // bar does); as many to a row as fit, further rows above the first.
    const float gap = dp(16), h = dp(56), pad = dp(28), font = dp(24);
    float w = dp(160);
    for (const Button& b : buttons) w = std::max(w, textWidth(b.label, font) + 2 * pad);
    w = std::min(w, width);
    // The gap is added on both sides because n buttons have only n - 1 gaps. At scale 1 a 720 wide
    // row of 160 wide buttons holds (720 + 16) / (160 + 16) = 4, rounded down; the minimum of 1
    // keeps the division for rows valid.
    const size_t perRow = std::max<size_t>(1, static_cast<size_t>((width + gap) / (w + gap)));
    const size_t rows = (buttons.size() + perRow - 1) / perRow;
    eng::GameObject* parent = layer.panel.get();
    const glm::vec3 p = parent->transform().position();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        const size_t row = i / perRow, inRow = std::min(perRow, buttons.size() - row * perRow);
        const float rowWidth = w * static_cast<float>(inRow) + gap * static_cast<float>(inRow - 1);
        // Each row is centred by its own count, so a short last row sits in the middle. Two
        // buttons of 160 with a gap of 16 stand 88 left and right of the centre.
        const float x = centre.x - rowWidth / 2 + w / 2 + static_cast<float>(i % perRow) * (w + gap);
        // The last row lies at centre.y and earlier ones above it: five buttons at four to a row
        // put the first four 72 higher.
        const float y = centre.y + static_cast<float>(rows - 1 - row) * (h + gap);
        eng::GameObject* o = eng::World::current().createObject("Button " + b.label, parent);
        o->transform().setLocalPosition({x / screen().x - p.x, y / screen().y - p.y, depth + 1 - p.z});
        auto* t = o->AddComponent<eng::GUITexture>();
        t->onPage = false;
        t->color = kAccent;
        t->pixelInset = {-w / 2, -h / 2, w, h};
        text(o, "Label", b.label, {x, y}, fitting(b.label, font, w - pad), depth + 1);
        layer.buttons.emplace_back(o, b.answer);
    }
}

void NativeOverlay::showToast(const std::string& s) {
    // Slot 0 belongs to the toast, 1 to loading, 2 to the dialog and 3 to the page. The closure
    // copies its arguments, since it runs long after this call.
    rebuild_[0] = [this, s] { showToast(s); };
    const float font = dp(24);
    const float most = screen().x - dp(80);
    const glm::vec2 size{std::min(most, textWidth(s, font) + dp(48)), dp(64)};
    const glm::vec2 centre{screen().x / 2, dp(110)};
    eng::GameObject* p = panel(toast_, "Toast", centre, size, kToastDepth, {0.2f, 0.2f, 0.2f, 0.9f});
    text(p, "Text", s, centre, fitting(s, font, size.x - dp(24)), kToastDepth);
}

void NativeOverlay::hideToast() {
    rebuild_[0] = nullptr;
    clear(toast_);
}

void NativeOverlay::showLoading(const std::string& title, const std::string& message) {
    rebuild_[1] = [this, title, message] { showLoading(title, message); };
    const glm::vec2 centre = screen() / 2.0f;
    const glm::vec2 size{std::min(screen().x - dp(60), dp(420)), dp(150)};
    eng::GameObject* p = panel(loading_, "Loading", centre, size, kLoadingDepth, kCard);
    const float room = size.x - dp(40);
    text(p, "Title", title, centre + glm::vec2(0, dp(30)), fitting(title, dp(30), room), kLoadingDepth, kInk);
    text(p, "Message", message, centre - glm::vec2(0, dp(25)), fitting(message, dp(24), room), kLoadingDepth, kInk);
}

void NativeOverlay::hideLoading() {
    rebuild_[1] = nullptr;
    clear(loading_);
}

void NativeOverlay::showDialog(const std::string& title, const std::string& message,
                               const std::optional<std::string>& fieldText, const std::vector<Button>& buttons) {
    rebuild_[2] = [this, title, message, fieldText, buttons] {
        // Read from the field before showDialog destroys it, so a resize keeps what the player
        // typed; the captured fieldText is only the starting text.
        const std::string typed = currentFieldText();
        showDialog(title, message, fieldText ? std::optional<std::string>(typed) : std::nullopt, buttons);
    };
    const glm::vec2 centre = screen() / 2.0f;
    const glm::vec2 size{std::min(dp(760), screen().x - dp(60)), dp(fieldText ? 360.0f : 300.0f)};
    eng::GameObject* p = panel(dialog_, "Dialog", centre, size, kDialogDepth, kCard);
    const float top = centre.y + size.y / 2;
    const float room = size.x - dp(60);
    text(p, "Title", title, {centre.x, top - dp(40)}, fitting(title, dp(32), room), kDialogDepth, kInk);
    text(p, "Message", message, {centre.x, top - dp(110)}, fitting(message, dp(24), room), kDialogDepth, kInk);
    if (fieldText) {
        eng::GameObject* f = eng::World::current().createObject("Field", p);
        const glm::vec3 pp = p->transform().position();
        // A local depth of 1 puts the field at 911 in front of the dialog at 910, and its text
        // follows at 912.
        f->transform().setLocalPosition({0, (top - dp(175)) / screen().y - pp.y, 1});
        auto* t = f->AddComponent<eng::GUITexture>();
        t->onPage = false;
        t->color = glm::vec4(1);
        t->pixelInset = {-size.x / 2 + dp(40), -dp(26), size.x - dp(80), dp(52)};
        text(f, "Text", *fieldText, {centre.x, top - dp(175)}, static_cast<int>(dp(26)), kDialogDepth + 1, kInk);
        dialog_.field = f;
    }
    dialog_.buttons.clear();
    addButtons(dialog_, buttons, {centre.x, centre.y - size.y / 2 + dp(50)}, size.x - dp(40), kDialogDepth);
}

std::string NativeOverlay::currentFieldText() const {
    if (eng::GameObject* f = dialog_.field.get())
        for (eng::GameObject* c : f->children())
            if (auto* t = c->GetComponent<eng::GUIText>()) return t->text;
    return "";
}

void NativeOverlay::setFieldText(const std::string& s) {
    eng::GameObject* f = dialog_.field.get();
    if (!f) return;
    for (eng::GameObject* c : f->children())
        if (auto* t = c->GetComponent<eng::GUIText>()) t->text = s;
}

void NativeOverlay::hideDialog() {
    rebuild_[2] = nullptr;
    clear(dialog_);
}

void NativeOverlay::showPage(const std::string& title, const std::vector<Button>& buttons) {
    rebuild_[3] = [this, title, buttons] { showPage(title, buttons); };
    const glm::vec2 centre = screen() / 2.0f;
    const float margin = dp(40);
    eng::GameObject* p = panel(page_, "WebView", centre, screen() - glm::vec2(2 * margin), kPageDepth, kCard);
    // Two margins lie outside the card and two inside it: at scale 1 a 1280 wide window leaves
    // 1120 for the contents.
    const float room = screen().x - 4 * margin;
    text(p, "Title", title, {centre.x, screen().y - margin - dp(80)}, fitting(title, dp(36), room), kPageDepth, kInk);
    page_.buttons.clear();
    addButtons(page_, buttons, {centre.x, margin + dp(100)}, room, kPageDepth);
}

void NativeOverlay::hidePage() {
    rebuild_[3] = nullptr;
    clear(page_);
}

void NativeOverlay::followScreen() {
    if (builtFor_ == glm::ivec2(eng::Screen::width, eng::Screen::height)) return;
    // Set here too, because with no layer shown no panel call would record the new size, and the
    // check would fail again every frame.
    builtFor_ = {eng::Screen::width, eng::Screen::height};
    for (auto& again : rebuild_)
        if (again) {
            const auto copy = again;  // showing again replaces the closure
            copy();
        }
}

std::optional<std::string> NativeOverlay::buttonAt(glm::vec2 point) const {
    // The dialog is asked before the page, as it lies above it. A press on the dialog beside its
    // buttons gives no answer even with a page button underneath. Toast and loading are not asked,
    // so they block no press.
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
