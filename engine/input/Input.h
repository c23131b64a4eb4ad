// Keys, the primary pointer, touches and the virtual axes, as the game polls them each frame.
// Window events and automation commands are queued and take effect at the next frame's start,
// so a press and release inside one frame still counts as a press in that frame.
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
    // Key names: "Up", "Down", "Left", "Right", "Space", "Escape", "Return", "A".."Z", "0".."9".
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    static bool anyKey();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();  // pixels from the bottom-left corner

    static int touchCount();
    static Touch GetTouch(int index);
    // Every press of the frame (several taps may arrive within one frame).
    static const std::vector<glm::vec2>& pressesThisFrame();

    // "Horizontal" and "Vertical": the on-screen joystick's value when it is held, otherwise
    // the arrow keys (ramping at 3 units per second as a standalone build's input does).
    static float GetAxis(const std::string& name);
    static void SetVirtualAxis(const std::string& name, float value);
    static void ClearVirtualAxis(const std::string& name);

    // A press that has been answered: GetKeyDown stops reporting it for the rest of the frame,
    // so one press gets one answer however many handlers poll the key.
    static void consumeKeyDown(const std::string& key);
    // An overlay above the game takes the frame's presses: no key down (but `keep`) and no
    // pointer press is reported for the rest of the frame.
    static void consumePresses(const std::string& keep = "");

    // Driver side.
    static void queueKey(const std::string& key, bool down);
    static void queuePointer(glm::vec2 pixelPosition, bool down);
    static void queuePointerMove(glm::vec2 pixelPosition);
    static void beginFrame(float unscaledDeltaTime);
    static void reset();
    // Canonical name for a key name given by a tool ("up", "UpArrow" -> "Up"); "" if unknown.
    static std::string canonicalKey(const std::string& key);
};

}  // namespace eng
