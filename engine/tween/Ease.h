// The 33 ease curves of the tweening facility. Scenes store a curve by its number (0..32), so
// the order of EaseType is part of the scene format and must never change.
#pragma once
#include <optional>
#include <string_view>

namespace eng {

enum class EaseType : int {
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear,
    spring,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    punch,
};

inline constexpr int kEaseTypeCount = 33;

// Value of the curve between start (t01 = 0) and end (t01 = 1). t01 is clamped to 0..1.
// Every curve returns exactly start at 0 and exactly end at 1, except punch: it shakes around
// start with amplitude (end - start) and settles back on start, the usual meaning of a punch.
float ease(EaseType type, float start, float end, float t01);

// The curve on the unit range: ease(type, 0, 1, t01).
float easeUnit(EaseType type, float t01);

// Decaying sine shake: 0 at t = 0 and t = 1, peaks of about `amplitude` early on.
float punch(float amplitude, float t);

std::string_view easeTypeName(EaseType type);
// Case-insensitive, as names typed into scenes are.
std::optional<EaseType> easeTypeFromName(std::string_view name);
// Scene number 0..32; anything else is rejected.
std::optional<EaseType> easeTypeFromInt(int number);

}  // namespace eng
