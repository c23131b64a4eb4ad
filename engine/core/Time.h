// Frame and game time. Scaled time (time, deltaTime) stops at timeScale 0; unscaled frame time
// runs on. While the application is paused both frame times are 0 for the game, and only
// realDeltaTime (also unscaledTime, the real seconds since start) still moves: the frame loop,
// input and the overlays that hold the game count by it.
#pragma once

namespace eng {

struct Time {
    static inline float time = 0;       // scaled seconds since start
    static inline float deltaTime = 0;  // scaled frame time
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float realDeltaTime = 0;  // this frame's real time, paused or not
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;

    static void reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = realDeltaTime = fixedTime = 0;
        timeScale = 1;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace eng
