// Keys, the primary pointer, touches and the virtual axes, as the game polls them each frame.
// Window events and automation commands are queued and take effect at the next frame's start,
// so a press and release inside one frame still counts as a press in that frame.
//
// Touches: the mouse is touch 0, fingers are touches 1 and up. The first touch to go down while
// no other is held is also the primary pointer (GetMouseButton, mousePosition and the taps of
// the screens); touches that go down while it is held are touches only, so one finger can hold
// the joystick while another bites.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};  // pixels from the bottom-left corner
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMouseTouch = 0;

    // Key names: "Up", "Down", "Left", "Right", "Space", "Escape", "Return", "A".."Z", "0".."9".
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    static bool anyKey();
    // Every key that went down this frame, in the order it went down: a key pressed twice
    // within the frame is there twice (typing reads this; GetKeyDown says only whether).
    static const std::vector<std::string>& keyPressesThisFrame();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();  // pixels from the bottom-left corner

    // The touches of this frame: held ones, and those that began or ended in it.
    static int touchCount();
    static Touch GetTouch(int index);
    // Every press of the primary pointer in the frame (several taps may arrive within one frame).
    static const std::vector<glm::vec2>& pressesThisFrame();

    // "Horizontal" and "Vertical": the arrow keys (ramping at 3 units per second as a
    // standalone build's input does) plus the on-screen joystick, clamped to -1..1, so either
    // walks on its own and pushing both the same way is no faster than one.
    static float GetAxis(const std::string& name);
    static void SetVirtualAxis(const std::string& name, float value);
    static void ClearVirtualAxis(const std::string& name);

    // A press that has been answered: GetKeyDown stops reporting it for the rest of the frame,
    // so one press gets one answer however many handlers poll the key.
    static void consumeKeyDown(const std::string& key);
    // An overlay above the game takes the frame's presses: no key down (but `keep`) and no
    // pointer press is reported for the rest of the frame.
    static void consumePresses(const std::string& keep = "");

    // Driver side. The pointer calls are touch 0.
    static void queueKey(const std::string& key, bool down);
    static void queuePointer(glm::vec2 pixelPosition, bool down);
    static void queuePointerMove(glm::vec2 pixelPosition);
    // The mouse moving with no button down: it moves the pointer only while no touch holds it,
    // so a mouse resting over the window never drags what a touch (or a tool) holds.
    static void queueHover(glm::vec2 pixelPosition);
    static void queueTouch(int fingerId, glm::vec2 pixelPosition, bool down);
    static void queueTouchMove(int fingerId, glm::vec2 pixelPosition);
    static void beginFrame(float unscaledDeltaTime);
    static void reset();
    // Canonical name for a key name given by a tool ("up", "UpArrow" -> "Up"); "" if unknown.
    static std::string canonicalKey(const std::string& key);
};

}  // namespace eng
