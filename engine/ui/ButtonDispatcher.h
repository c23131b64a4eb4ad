// Pointer presses to layout-interface buttons. Each press of the frame goes to the topmost
// shown element under it that takes pointer hits (highest canvas sorting order, then last in
// hierarchy order); the press belongs to the button on that element's object or the nearest
// one above it below the canvas, so a label over its button passes the press on and a panel
// over other buttons keeps it from them. A clicked button plays its click sound.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class UIButton;
struct UiSnapshot;

class ButtonDispatcher {
public:
    // Every press of this frame, in order; the scene is looked at again before each.
    static void dispatchFrame(UiSnapshot& scratch);
    // The button a press at this point (pixels from the bottom-left) would click, or null.
    static UIButton* buttonAt(glm::vec2 point, UiSnapshot& scratch);
    // Runs the button's bindings and plays its click sound (when interactable).
    static void press(UIButton& button);
};

}  // namespace eng
