// The screen the game draws on, in pixels. Headless runs have 1280 x 800 unless told otherwise.
// A window taller than wide shows the landscape game letter-boxed: the screen is then a
// landscape band of the reference shape (1280 x 800) centred in the window, with bars above
// and below it; everything the game draws and every pointer position is in screen pixels.
#pragma once
#include <algorithm>

namespace eng {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

struct Screen {
    static inline int width = 1280;
    static inline int height = 800;
    // The window (drawable pixels) and where the screen's bottom-left corner sits in it.
    static inline int windowWidth = 1280;
    static inline int windowHeight = 800;
    static inline int offsetX = 0;
    static inline int offsetY = 0;
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline bool sleepTimeoutNever = false;

    // Sets the window size and lays the screen into it.
    static void setWindow(int w, int h) {
        windowWidth = std::max(w, 1);
        windowHeight = std::max(h, 1);
        width = windowWidth;
        height = windowHeight;
        offsetX = offsetY = 0;
        if (windowHeight > windowWidth) {
            height = std::max(1, windowWidth * 800 / 1280);
            offsetY = (windowHeight - height) / 2;
        }
    }
    static bool letterBoxed() { return offsetX != 0 || offsetY != 0; }
};

}  // namespace eng
