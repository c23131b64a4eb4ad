// Frame and game time. Scaled time (time, deltaTime) stops at timeScale 0; unscaled time runs on.
#pragma once

namespace eng {

struct Time {
    static inline float time = 0;       // scaled seconds since start
    static inline float deltaTime = 0;  // scaled frame time
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;

    static void reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
        timeScale = 1;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace eng
