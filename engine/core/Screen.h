// The screen the game draws on, in pixels. Headless runs have 1280 x 800 unless told otherwise.
#pragma once

namespace eng {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

struct Screen {
    static inline int width = 1280;
    static inline int height = 800;
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline bool sleepTimeoutNever = false;
};

}  // namespace eng
