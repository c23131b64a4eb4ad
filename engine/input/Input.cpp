/*
 * Turns queued key, touch and hover events into a per-frame picture that the getters read. The
 * queue calls only append, under a mutex; beginFrame takes the whole queue, clears the last
 * frame's presses and releases, replays the events in order and then ramps the key axes.
 * Everything sits in one shared State, which the getters read without locking, so they belong on
 * the thread that runs beginFrame. Call beginFrame before polling; the consume calls then trim
 * that frame's presses.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace eng {

namespace {

// The replay tells a touch press from a release by kind; down matters for keys only.
struct Event {
    enum Kind { Key, TouchDown, TouchUp, TouchMove, Hover } kind;
    std::string key;
    bool down = false;
    int finger = 0;
    glm::vec2 position{0};
};

struct Finger {
    Touch touch;
    bool lifted = false;   // reported this frame as it went up, dropped at the next
    bool primary = false;  // drives the pointer
};

struct State {
    std::mutex mutex;  // the window thread and automation reader queue events
    std::vector<Event> queue;
    // held lasts across frames, while pressed and released cover one frame. The sets store
    // canonical names, so every lookup has to go through canonicalKey.
    std::set<std::string> held, pressed, released;
    std::vector<std::string> pressOrder;  // the frame's key presses as they came
    bool pointerHeld = false, pointerPressed = false, pointerReleased = false;
    glm::vec2 pointer{0};
    std::vector<glm::vec2> presses;
    std::vector<Finger> fingers;
    // Keys and joystick are stored apart so that clearing one leaves the other alone; GetAxis adds
    // them.
    std::map<std::string, float> keyAxis;
    std::map<std::string, float> virtualAxis;
};

State& st() {
    // Built on first use, so input can be queued before anything else has set it up.
    static State s;
    return s;
}

// Moves v towards target without passing it: from 0.9 towards 1 with step 0.3 gives 1, not 1.2.
float approach(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}

void push(Event e) {
    std::lock_guard lock(st().mutex);
    st().queue.push_back(std::move(e));
}

// Skips lifted entries, which stay listed until the next frame. The pointer is good only until the
// fingers vector changes.
Finger* heldFinger(State& s, int id) {
    for (Finger& f : s.fingers)
        if (f.touch.fingerId == id && !f.lifted) return &f;
    return nullptr;
}

// Marks the finger but leaves it in the list, so its last position can still be polled this frame.
void lift(State& s, Finger& f, glm::vec2 at) {
    f.lifted = true;
    f.touch.position = at;
    // A touch shows one phase per frame, and Began wins, or a quick tap would never be seen going
    // down.
    if (f.touch.phase != TouchPhase::Began) f.touch.phase = TouchPhase::Ended;
    if (f.primary) {
        s.pointer = at;
        s.pointerHeld = false;
        s.pointerReleased = true;
    }
}

void touchDown(State& s, int id, glm::vec2 at) {
    bool primary = !s.pointerHeld;
    // A second press of a touch still held (a tool that never sent the release) starts anew.
    if (Finger* f = heldFinger(s, id)) {
        // If this touch itself held the pointer, pointerHeld made primary false above; the new
        // press takes the role over.
        primary = primary || f->primary;
        // For a primary touch this also sets pointerReleased, so the frame reports both a release
        // and a press.
        lift(s, *f, at);
    }
    // One entry per touch and frame: the latest press of a touch stands for the frame's
    // earlier ones (their presses are kept for the taps).
    std::erase_if(s.fingers, [&](const Finger& f) { return f.touch.fingerId == id && f.lifted; });
    s.fingers.push_back({{id, at, TouchPhase::Began}, false, primary});
    if (!primary) return;
    s.pointer = at;
    s.pointerHeld = s.pointerPressed = true;
    s.presses.push_back(at);
}

void touchMove(State& s, int id, glm::vec2 at) {
    Finger* f = heldFinger(s, id);
    if (!f) {
        // The mouse moving with no button down still moves the pointer.
        if (id == Input::kMouseTouch && !s.pointerHeld) s.pointer = at;
        return;
    }
    f->touch.position = at;
    // Began is left alone, so a finger that slides in its first frame still reads as a new touch.
    if (f->touch.phase == TouchPhase::Stationary) f->touch.phase = TouchPhase::Moved;
    if (f->primary) s.pointer = at;
}

}  // namespace

// Lower-cases the name, tries the aliases, then accepts one letter or digit: "UPARROW" gives "Up",
// "a" gives "A", "f1" gives "". The casts to unsigned char are needed because the cctype functions
// are undefined for negative values.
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

// An unknown name becomes "", which queueKey never lets in, so it reads as not held.
bool Input::GetKey(const std::string& key) { return st().held.count(canonicalKey(key)) > 0; }
bool Input::GetKeyDown(const std::string& key) { return st().pressed.count(canonicalKey(key)) > 0; }
bool Input::GetKeyUp(const std::string& key) { return st().released.count(canonicalKey(key)) > 0; }
bool Input::anyKey() { return !st().held.empty() || st().pointerHeld; }

// Button 0 is the primary pointer, so a finger can drive it as well as the mouse; other buttons
// read false.
bool Input::GetMouseButton(int button) { return button == 0 && st().pointerHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && st().pointerPressed; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && st().pointerReleased; }
glm::vec2 Input::mousePosition() { return st().pointer; }

int Input::touchCount() { return static_cast<int>(st().fingers.size()); }
// The index is a place in this frame's list, not a finger id. Out of range gives a default Touch
// whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int index) {
    const auto& f = st().fingers;
    return index >= 0 && index < static_cast<int>(f.size()) ? f[index].touch : Touch{};
}
const std::vector<glm::vec2>& Input::pressesThisFrame() { return st().presses; }

float Input::GetAxis(const std::string& name) {
    State& s = st();
    float value = 0;
    if (auto v = s.virtualAxis.find(name); v != s.virtualAxis.end()) value += v->second;
    if (auto k = s.keyAxis.find(name); k != s.keyAxis.end()) value += k->second;
    // Joystick 0.7 plus keys 0.6 gives 1, while 0.5 plus -1 gives -0.5.
    return std::clamp(value, -1.0f, 1.0f);
}

// The value stays across frames until it is set again, cleared or reset.
void Input::SetVirtualAxis(const std::string& name, float value) {
    st().virtualAxis[name] = std::clamp(value, -1.0f, 1.0f);
}
void Input::ClearVirtualAxis(const std::string& name) { st().virtualAxis.erase(name); }

// Removes the press from both the set and the ordered list. held is untouched, so GetKey still
// reports the key.
void Input::consumeKeyDown(const std::string& key) {
    State& s = st();
    const std::string k = canonicalKey(key);
    s.pressed.erase(k);
    std::erase(s.pressOrder, k);
}

const std::vector<std::string>& Input::keyPressesThisFrame() { return st().pressOrder; }

void Input::consumePresses(const std::string& keep) {
    State& s = st();
    const std::string kept = canonicalKey(keep);
    // Has to be read before the clear below, which forgets it.
    const bool keepPressed = s.pressed.count(kept) > 0;
    s.pressed.clear();
    if (keepPressed) s.pressed.insert(kept);
    std::erase_if(s.pressOrder, [&](const std::string& k) { return k != kept; });
    s.pointerPressed = false;
    s.presses.clear();
    // Touches that went down under the overlay are no press for the game either (the bite,
    // the joystick): they read as resting where they are.
    for (Finger& f : s.fingers)
        if (f.touch.phase == TouchPhase::Began) f.touch.phase = TouchPhase::Stationary;
}

// Unknown names are dropped here, so the key sets hold canonical names only.
void Input::queueKey(const std::string& key, bool down) {
    const std::string k = canonicalKey(key);
    if (k.empty()) return;
    push({Event::Key, k, down, 0, {}});
}

void Input::queuePointer(glm::vec2 p, bool down) { queueTouch(kMouseTouch, p, down); }

void Input::queuePointerMove(glm::vec2 p) { queueTouchMove(kMouseTouch, p); }

void Input::queueHover(glm::vec2 p) { push({Event::Hover, "", false, kMouseTouch, p}); }

void Input::queueTouch(int fingerId, glm::vec2 p, bool down) {
    push({down ? Event::TouchDown : Event::TouchUp, "", down, fingerId, p});
}

void Input::queueTouchMove(int fingerId, glm::vec2 p) { push({Event::TouchMove, "", false, fingerId, p}); }

void Input::beginFrame(float dt) {
    State& s = st();
    std::vector<Event> events;
    {
        std::lock_guard lock(s.mutex);
        // Swapping keeps the lock short, and events queued during the replay wait for the next
        // frame.
        events.swap(s.queue);
    }
    s.pressed.clear();
    s.pressOrder.clear();
    s.released.clear();
    s.pointerPressed = s.pointerReleased = false;
    s.presses.clear();
    // Touches that went up last frame are gone (one that began and ended within a frame was
    // reported as began); the rest are stationary until they move.
    std::erase_if(s.fingers, [](const Finger& f) { return f.lifted; });
    for (Finger& f : s.fingers) f.touch.phase = TouchPhase::Stationary;

    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Key:
                if (e.down) {
                    // A repeated down for a key already held is no new press. Down, up, down
                    // within one frame counts once in pressed and twice in pressOrder.
                    if (!s.held.count(e.key)) {
                        s.pressed.insert(e.key);
                        s.pressOrder.push_back(e.key);
                    }
                    s.held.insert(e.key);
                } else if (s.held.erase(e.key)) {
                    // A release of a key that was not held reports nothing. A key tapped within
                    // one frame ends up in both pressed and released, but not in held.
                    s.released.insert(e.key);
                }
                break;
            case Event::TouchDown:
                touchDown(s, e.finger, e.position);
                break;
            case Event::TouchUp:
                // A release for a touch that is not down is ignored.
                if (Finger* f = heldFinger(s, e.finger)) lift(s, *f, e.position);
                break;
            case Event::TouchMove:
                touchMove(s, e.finger, e.position);
                break;
            case Event::Hover:
                if (!s.pointerHeld) s.pointer = e.position;
                break;
        }
    }
    // With dt 0.1 the step is 0.3, so a held arrow reads 0.3, 0.6, 0.9 and then 1.
    const float step = 3.0f * dt;
    auto keyAxis = [&](const char* name, const char* neg, const char* pos) {
        float target = 0;
        // Opposite keys held together cancel to 0, and the axis eases back instead of jumping.
        if (s.held.count(pos)) target += 1;
        if (s.held.count(neg)) target -= 1;
        float& v = s.keyAxis[name];
        // At 0.8 with the opposite key now held, v drops to 0 and the step of 0.3 then makes it
        // -0.3 in the same frame.
        if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;  // snap on reversal
        v = approach(v, target, step);
    };
    keyAxis("Horizontal", "Left", "Right");
    keyAxis("Vertical", "Down", "Up");
}

void Input::reset() {
    State& s = st();
    // Taking the lock lets the queue be emptied too, so events queued earlier cannot show up after
    // the reset. Held keys are forgotten without a release being reported.
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.held.clear();
    s.pressed.clear();
    s.pressOrder.clear();
    s.released.clear();
    s.pointerHeld = s.pointerPressed = s.pointerReleased = false;
    s.pointer = {0, 0};
    s.presses.clear();
    s.fingers.clear();
    s.keyAxis.clear();
    s.virtualAxis.clear();
}

}  // namespace eng
