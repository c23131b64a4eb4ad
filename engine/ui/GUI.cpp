/*
 * Turns control calls into answers and draw commands, one pass at a time. runPasses builds a list
 * of events from the frame's input; for each it calls beginPass, which makes the event current and
 * resets the per-pass state, and then the caller's callback. The controls read that shared event:
 * a press is answered and consumed on MouseDown, and Repaint records commands in GuiContext.
 * newFrame belongs before the frame's passes, since it drops the recorded commands and the pass
 * count.
 */
#include "engine/ui/GUI.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/GuiContext.h"

namespace eng {

glm::mat4 GUI::matrix{1};
glm::vec4 GUI::color{1, 1, 1, 1};
int GUI::depth = 0;

namespace {

struct State {
    GUISkin defaultSkin;
    // Null selects defaultSkin. The pointer is not owned, so a skin given to setSkin has to live
    // until the next beginPass.
    GUISkin* skin = nullptr;
    int passes = 0;
};

State& st() {
    static State s;
    return s;
}

constexpr float kDefaultFontSize = 16;

struct ScreenBox {
    glm::vec2 min, max;
    // The right and bottom edges are excluded, so of two boxes that share an edge only one takes a
    // press on it.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Transforms two opposite corners and sorts them, so a mirroring matrix still gives min <= max.
// With a scale of 2, a rectangle at (10, 20) of 100 x 50 becomes (20, 40) to (220, 140). Under a
// rotation the result is the upright box through those two corners, not the turned shape.
ScreenBox toScreen(const GuiRect& r) {
    const glm::vec4 a = GUI::matrix * glm::vec4(r.x, r.y, 0, 1);
    const glm::vec4 b = GUI::matrix * glm::vec4(r.x + r.width, r.y + r.height, 0, 1);
    return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
}

float fontPixels(const GUIStyle& s) {
    const float size = s.fontSize > 0 ? static_cast<float>(s.fontSize) : kDefaultFontSize;
    // The length of the matrix's second column is its vertical scale, so text grows with the
    // height of its rectangle: 16 pixels at a scale of 2 become 32.
    return size * glm::length(glm::vec3(GUI::matrix[1]));
}

bool repainting() { return Event::current().type == EventType::Repaint; }

// A picture takes precedence over the background colour and is tinted by GUI::color alone. With no
// picture, a colour of zero alpha records nothing.
void drawBackground(const ScreenBox& box, const GUIStyle& style) {
    GuiDrawCommand c;
    c.min = box.min;
    c.max = box.max;
    c.depth = GUI::depth;
    if (!style.background.empty()) {
        c.kind = GuiDrawCommand::Kind::Picture;
        c.text = style.background;
        c.colour = GUI::color;
    } else {
        if (style.backgroundColor.a <= 0) return;
        c.kind = GuiDrawCommand::Kind::Fill;
        c.colour = style.backgroundColor * GUI::color;
    }
    GuiContext::record(std::move(c));
}

void drawText(const ScreenBox& box, const std::string& text, const GUIStyle& style) {
    if (text.empty()) return;
    GuiDrawCommand c;
    c.kind = GuiDrawCommand::Kind::Text;
    c.min = box.min;
    c.max = box.max;
    c.text = text;
    c.colour = style.textColor * GUI::color;
    c.fontSize = fontPixels(style);
    c.bold = style.bold;
    c.alignment = style.alignment;
    c.depth = GUI::depth;
    GuiContext::record(std::move(c));
}

// Key names the passes report, as Input knows them.
const char* const kKeyNames[] = {
    "Up", "Down", "Left", "Right", "Space", "Escape", "Return", "Backspace", "Tab", "A", "B", "C", "D", "E", "F",
    "G",  "H",    "I",    "J",     "K",     "L",      "M",      "N",         "O",   "P", "Q", "R", "S", "T", "U",
    "V",  "W",    "X",    "Y",     "Z",     "0",      "1",      "2",         "3",   "4", "5", "6", "7", "8", "9"};

// Input counts y from the bottom and the GUI from the top: on a screen 800 high, y 790 becomes 10.
glm::vec2 toGui(glm::vec2 screenPixels) {
    return {screenPixels.x, static_cast<float>(Screen::height) - screenPixels.y};
}

}  // namespace

// ---------------------------------------------------------------- styles as JSON

namespace {
nlohmann::json colourJson(const glm::vec4& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
// A missing key leaves out as it was. Three numbers mean an opaque colour, and entries past the
// fourth are ignored.
void readColour(const nlohmann::json& j, const char* key, glm::vec4& out) {
    if (!j.contains(key)) return;
    const auto& a = j.at(key);
    if (!a.is_array() || a.size() < 3)
        throw std::invalid_argument(std::string(key) + " must be [r, g, b] or [r, g, b, a]");
    out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() > 3 ? a[3].get<float>() : 1.0f};
}
}  // namespace

void to_json(nlohmann::json& j, const GUIStyle& s) {
    j = nlohmann::json{{"fontSize", s.fontSize},     {"textColor", colourJson(s.textColor)},
                       {"alignment", s.alignment},   {"bold", s.bold},
                       {"background", s.background}, {"backgroundColor", colourJson(s.backgroundColor)}};
}

// Absent keys keep the style's present values, so a partial object works as an overlay on a style
// that is already filled in.
void from_json(const nlohmann::json& j, GUIStyle& s) {
    if (j.contains("fontSize")) s.fontSize = j.at("fontSize").get<int>();
    readColour(j, "textColor", s.textColor);
    if (j.contains("alignment")) s.alignment = j.at("alignment").get<int>();
    if (j.contains("bold")) s.bold = j.at("bold").get<bool>();
    if (j.contains("background")) s.background = j.at("background").get<std::string>();
    readColour(j, "backgroundColor", s.backgroundColor);
}

void to_json(nlohmann::json& j, const GUISkin& s) {
    j = nlohmann::json{{"label", s.label}, {"box", s.box}, {"button", s.button}};
}

// Reads into the existing styles in place. Going through get<GUIStyle>() would start from a plain
// GUIStyle, and a button given only a fontSize would lose its centred alignment of 4.
void from_json(const nlohmann::json& j, GUISkin& s) {
    if (j.contains("label")) from_json(j.at("label"), s.label);
    if (j.contains("box")) from_json(j.at("box"), s.box);
    if (j.contains("button")) from_json(j.at("button"), s.button);
}

// ---------------------------------------------------------------- events and passes

Event& Event::current() {
    static Event e;
    return e;
}

GUISkin* GUI::skin() {
    State& s = st();
    return s.skin ? s.skin : &s.defaultSkin;
}

void GUI::setSkin(GUISkin* s) { st().skin = s; }

// The matrix is deliberately absent from this reset: it carries over from pass to pass until
// resetState or a caller changes it.
void GUI::beginPass(const Event& e) {
    State& s = st();
    Event::current() = e;
    s.skin = nullptr;
    color = glm::vec4(1);
    depth = 0;
    ++s.passes;
}

int GUI::passCount() { return st().passes; }

void GUI::newFrame() {
    st().passes = 0;
    GuiContext::clearRecorded();
}

void GUI::runPasses(const std::function<void()>& onePass) {
    // The list is complete before the first callback runs, so a callback that changes the input
    // state can't alter this frame's passes. One click pressed and released within the frame, with
    // no keys, gives four passes: MouseDown, MouseUp, Layout, Repaint.
    std::vector<Event> events;
    for (const glm::vec2& p : Input::pressesThisFrame()) events.push_back({EventType::MouseDown, toGui(p), ""});
    if (Input::GetMouseButtonUp(0)) events.push_back({EventType::MouseUp, toGui(Input::mousePosition()), ""});
    const glm::vec2 mouse = toGui(Input::mousePosition());
    for (const char* k : kKeyNames)
        if (Input::GetKeyDown(k)) events.push_back({EventType::KeyDown, mouse, k});
    for (const char* k : kKeyNames)
        if (Input::GetKeyUp(k)) events.push_back({EventType::KeyUp, mouse, k});
    events.push_back({EventType::Layout, mouse, ""});
    events.push_back({EventType::Repaint, mouse, ""});
    // Repaint comes last, so what is drawn already shows the changes made by this frame's presses
    // and keys.
    for (const Event& e : events) {
        beginPass(e);
        onePass();
    }
}

void GUI::resetState() {
    State& s = st();
    s.defaultSkin = GUISkin{};
    s.skin = nullptr;
    s.passes = 0;
    matrix = glm::mat4(1);
    color = glm::vec4(1);
    depth = 0;
    Event::current() = Event{};
}

// ---------------------------------------------------------------- controls

void GUI::Label(const GuiRect& r, const std::string& text) { Label(r, text, skin()->label); }

void GUI::Label(const GuiRect& r, const std::string& text, const GUIStyle& style) {
    if (!repainting()) return;
    const ScreenBox box = toScreen(r);
    // Labels show a picture behind them only when their style names one.
    if (!style.background.empty()) drawBackground(box, style);
    drawText(box, text, style);
}

void GUI::Box(const GuiRect& r, const std::string& text) {
    if (!repainting()) return;
    const GUIStyle& style = skin()->box;
    const ScreenBox box = toScreen(r);
    drawBackground(box, style);
    drawText(box, text, style);
}

// Use() changes the shared event's type to Used, so controls called later in the same pass no
// longer see a press. Where buttons overlap, the one called first wins, whatever GUI::depth says.
bool GUI::Button(const GuiRect& r, const std::string& text) {
    Event& e = Event::current();
    const GUIStyle& style = skin()->button;
    const ScreenBox box = toScreen(r);
    if (e.type == EventType::MouseDown) {
        if (!box.contains(e.mousePosition)) return false;
        e.Use();
        return true;
    }
    if (e.type == EventType::Repaint) {
        drawBackground(box, style);
        drawText(box, text, style);
    }
    return false;
}

void GUI::DrawTexture(const GuiRect& r, const std::string& picture) {
    if (!repainting() || picture.empty()) return;
    const ScreenBox box = toScreen(r);
    GuiDrawCommand c;
    c.kind = GuiDrawCommand::Kind::Picture;
    c.min = box.min;
    c.max = box.max;
    c.text = picture;
    c.colour = color;
    c.depth = depth;
    GuiContext::record(std::move(c));
}

namespace {

void fill(const ScreenBox& box, const glm::vec4& colour) {
    GuiDrawCommand c;
    c.kind = GuiDrawCommand::Kind::Fill;
    c.min = box.min;
    c.max = box.max;
    c.colour = colour * GUI::color;
    c.depth = GUI::depth;
    GuiContext::record(std::move(c));
}

}  // namespace

float GUI::HorizontalScrollbar(const GuiRect& r, float value, float size, float leftValue, float rightValue) {
    // The value is the thumb's leading edge, so it stops one size short of the right end: 0 to 100
    // with size 20 gives 0 to 80. Taking min and max keeps lo <= hi, as std::clamp requires, even
    // when size exceeds the range.
    const float lo = std::min(leftValue, rightValue - size), hi = std::max(leftValue, rightValue - size);
    value = std::clamp(value, lo, hi);
    Event& e = Event::current();
    const ScreenBox box = toScreen(r);
    const float span = rightValue - leftValue;
    const float width = box.max.x - box.min.x;
    if (e.type == EventType::MouseDown) {
        if (!box.contains(e.mousePosition) || width <= 0) return value;
        e.Use();
        // For a bar 200 pixels wide over 0 to 100 with size 20, a press 150 pixels in gives 75.
        // Half the size is then taken off, so 65 is returned and the thumb covers 65 to 85.
        const float at = leftValue + (e.mousePosition.x - box.min.x) / width * span;
        return std::clamp(at - size * 0.5f, lo, hi);
    }
    // An empty range has no scale to place a thumb on; the test also keeps the divisions below
    // from dividing by zero.
    if (e.type == EventType::Repaint && span != 0) {
        fill(box, {0.1f, 0.1f, 0.1f, 0.6f});
        const float from = (value - leftValue) / span, to = (value + size - leftValue) / span;
        const ScreenBox thumb{{box.min.x + width * from, box.min.y + 1}, {box.min.x + width * to, box.max.y - 1}};
        fill(thumb, {0.85f, 0.85f, 0.85f, 0.9f});
    }
    return value;
}

bool GUI::Toggle(const GuiRect& r, bool value, const std::string& text) {
    Event& e = Event::current();
    const ScreenBox box = toScreen(r);
    if (e.type == EventType::MouseDown) {
        // The whole rectangle takes the press, text included, not just the square.
        if (!box.contains(e.mousePosition)) return value;
        e.Use();
        return !value;
    }
    if (e.type == EventType::Repaint) {
        const float side = box.max.y - box.min.y;
        // The square's side is the rectangle's height. A quarter of it is left free around the
        // tick, so a side of 20 gives a tick of 10 x 10.
        const ScreenBox check{box.min, {box.min.x + side, box.max.y}};
        fill(check, {0.1f, 0.1f, 0.1f, 0.6f});
        if (value) {
            const float inset = side * 0.25f;
            fill({check.min + inset, check.max - inset}, {0.9f, 0.9f, 0.9f, 1});
        }
        // A copy, because the skin's label style is shared and changing its alignment there would
        // move other labels.
        GUIStyle style = skin()->label;
        style.alignment = static_cast<int>(TextAnchor::MiddleLeft);
        drawText({{check.max.x + side * 0.3f, box.min.y}, box.max}, text, style);
    }
    return value;
}

}  // namespace eng
