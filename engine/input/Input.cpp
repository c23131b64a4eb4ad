#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace eng {

namespace {

struct Event {
    enum Kind { Key, Pointer, Move } kind;
    std::string key;
    bool down = false;
    glm::vec2 position{0};
};

struct State {
    std::mutex mutex;  // the window thread and automation reader queue events
    std::vector<Event> queue;
    std::set<std::string> held, pressed, released;
    bool pointerHeld = false, pointerPressed = false, pointerReleased = false;
    glm::vec2 pointer{0};
    std::vector<glm::vec2> presses;
    std::vector<Touch> touches;
    std::map<std::string, float> keyAxis;
    std::map<std::string, float> virtualAxis;
};

State& st() {
    static State s;
    return s;
}

float approach(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}

}  // namespace

std::string Input::canonicalKey(const std::string& key) {
    std::string k;
    for (char c : key) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::map<std::string, std::string> names = {
        {"up", "Up"},        {"uparrow", "Up"},          {"down", "Down"},   {"downarrow", "Down"},
        {"left", "Left"},    {"leftarrow", "Left"},      {"right", "Right"}, {"rightarrow", "Right"},
        {"space", "Space"},  {"escape", "Escape"},       {"esc", "Escape"},  {"return", "Return"},
        {"enter", "Return"}, {"backspace", "Backspace"}, {"tab", "Tab"},
    };
    auto it = names.find(k);
    if (it != names.end()) return it->second;
    if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(k[0]))));
    return "";
}

bool Input::GetKey(const std::string& key) { return st().held.count(canonicalKey(key)) > 0; }
bool Input::GetKeyDown(const std::string& key) { return st().pressed.count(canonicalKey(key)) > 0; }
bool Input::GetKeyUp(const std::string& key) { return st().released.count(canonicalKey(key)) > 0; }
bool Input::anyKey() { return !st().held.empty() || st().pointerHeld; }

bool Input::GetMouseButton(int button) { return button == 0 && st().pointerHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && st().pointerPressed; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && st().pointerReleased; }
glm::vec2 Input::mousePosition() { return st().pointer; }

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = st().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<glm::vec2>& Input::pressesThisFrame() { return st().presses; }

float Input::GetAxis(const std::string& name) {
    State& s = st();
    auto v = s.virtualAxis.find(name);
    if (v != s.virtualAxis.end()) return v->second;
    auto k = s.keyAxis.find(name);
    return k == s.keyAxis.end() ? 0.0f : k->second;
}

void Input::SetVirtualAxis(const std::string& name, float value) {
    st().virtualAxis[name] = std::clamp(value, -1.0f, 1.0f);
}
void Input::ClearVirtualAxis(const std::string& name) { st().virtualAxis.erase(name); }

void Input::consumeKeyDown(const std::string& key) { st().pressed.erase(canonicalKey(key)); }

void Input::consumePresses(const std::string& keep) {
    State& s = st();
    const std::string kept = canonicalKey(keep);
    const bool keepPressed = s.pressed.count(kept) > 0;
    s.pressed.clear();
    if (keepPressed) s.pressed.insert(kept);
    s.pointerPressed = false;
    s.presses.clear();
}

void Input::queueKey(const std::string& key, bool down) {
    const std::string k = canonicalKey(key);
    if (k.empty()) return;
    std::lock_guard lock(st().mutex);
    st().queue.push_back({Event::Key, k, down, {}});
}

void Input::queuePointer(glm::vec2 p, bool down) {
    std::lock_guard lock(st().mutex);
    st().queue.push_back({Event::Pointer, "", down, p});
}

void Input::queuePointerMove(glm::vec2 p) {
    std::lock_guard lock(st().mutex);
    st().queue.push_back({Event::Move, "", false, p});
}

void Input::beginFrame(float dt) {
    State& s = st();
    std::vector<Event> events;
    {
        std::lock_guard lock(s.mutex);
        events.swap(s.queue);
    }
    s.pressed.clear();
    s.released.clear();
    s.pointerPressed = s.pointerReleased = false;
    s.presses.clear();
    // Touches that ended last frame are gone; the rest are stationary until they move.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [&](const Touch& t) { return t.phase == TouchPhase::Ended || !s.pointerHeld; }),
                    s.touches.end());
    for (Touch& t : s.touches) t.phase = TouchPhase::Stationary;

    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Key:
                if (e.down) {
                    if (!s.held.count(e.key)) s.pressed.insert(e.key);
                    s.held.insert(e.key);
                } else if (s.held.erase(e.key)) {
                    s.released.insert(e.key);
                }
                break;
            case Event::Pointer:
                s.pointer = e.position;
                if (e.down) {
                    s.pointerPressed = true;
                    s.pointerHeld = true;
                    s.presses.push_back(e.position);
                    s.touches.clear();
                    s.touches.push_back({0, e.position, TouchPhase::Began});
                } else if (s.pointerHeld) {
                    s.pointerHeld = false;
                    s.pointerReleased = true;
                    for (Touch& t : s.touches) {
                        t.position = e.position;
                        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Ended;
                    }
                }
                break;
            case Event::Move:
                s.pointer = e.position;
                for (Touch& t : s.touches) {
                    t.position = e.position;
                    if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
                }
                break;
        }
    }
    // A touch that began and ended within one frame stays "began" for that frame and is
    // dropped at the next one.
    const float step = 3.0f * dt;
    auto keyAxis = [&](const char* name, const char* neg, const char* pos) {
        float target = 0;
        if (s.held.count(pos)) target += 1;
        if (s.held.count(neg)) target -= 1;
        float& v = s.keyAxis[name];
        if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;  // snap on reversal
        v = approach(v, target, step);
    };
    keyAxis("Horizontal", "Left", "Right");
    keyAxis("Vertical", "Down", "Up");
}

void Input::reset() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.held.clear();
    s.pressed.clear();
    s.released.clear();
    s.pointerHeld = s.pointerPressed = s.pointerReleased = false;
    s.pointer = {0, 0};
    s.presses.clear();
    s.touches.clear();
    s.keyAxis.clear();
    s.virtualAxis.clear();
}

}  // namespace eng
