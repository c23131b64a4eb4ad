// The curves follow Robert Penner's easing equations written on the unit range; spring and punch
// are the overshooting spring and decaying shake that interface motion traditionally uses.
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;  // gives a 10 % undershoot for easeInBack
// One full swing of the sine takes 0.3 of the unit range; easeInOutElastic stretches this to 0.45.
constexpr float kElasticPeriod = 0.3f;

// The index into this table is the enumerator's number, so the order must match EaseType exactly.
// The array size rejects an extra entry at compile time, but a forgotten one would only leave an
// empty name at the end.
constexpr std::array<std::string_view, kEaseTypeCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch",
};

// The sizes are compared first because std::equal takes its length from a alone and would read
// past a shorter b. The casts matter too: std::tolower is undefined for negative char values.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Four parabolas of equal steepness, joined where they touch 1. Since 7.5625 is 2.75 squared, the
// first reaches exactly 1 at t = 1/2.75. The later ones are centred on 1.5, 2.25 and 2.625 (over
// 2.75) and dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second applies: its offset is
// -0.125/2.75, which gives 0.015625 + 0.75 = 0.765625. Changing one constant alone opens a jump at
// a joint.
float outBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The out curve turned half round about its midpoint: inBounce(0.5) is 1 - 0.765625 = 0.234375.
float inBounce(float t) { return 1 - outBounce(1 - t); }

// Elastic curves pin both ends: the decaying sine does not vanish exactly at them.
float inElastic(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A quarter period of shift puts the sine at -1 when the shifted t reaches 0, so the curve
    // runs into the pinned 1 without a jump.
    const float s = period / 4;
    t -= 1;
    return -(std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period));
}

float outElastic(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The same quarter period makes the sine -1 at t = 0, where -1 + 1 joins the pinned 0. Near t
    // = 1 the decay factor is about 2^-10, so the step to the pinned 1 is below 0.001.
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// Expects t strictly between 0 and 1, which easeUnit() ensures. Beyond 1, the square root of the
// circular curves and the fractional power in spring would get a negative operand and yield NaN.
float unit(EaseType type, float t) {
    switch (type) {
        case EaseType::easeInQuad:
            return t * t;
        case EaseType::easeOutQuad:
            return -t * (t - 2);
        case EaseType::easeInOutQuad:
            // The in-out curves double t and play the in curve at half height, then the out curve
            // in the upper half. Here t = 0.75 becomes 1.5, then 0.5, and the result is -0.5 *
            // (0.5 * -1.5 - 1) = 0.875.
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case EaseType::easeInCubic:
            return t * t * t;
        case EaseType::easeOutCubic:
            t -= 1;
            return t * t * t + 1;
        case EaseType::easeInOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            // Subtracting 2 moves the second half to -1..0, where the cube climbs from -1 to 0: t
            // = 0.75 becomes -0.5 and gives 0.5 * (-0.125 + 2) = 0.9375.
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case EaseType::easeInQuart:
            return t * t * t * t;
        case EaseType::easeOutQuart:
            t -= 1;
            // An even power stays positive for negative t, so it is subtracted here, while the
            // cubic and quintic out curves add theirs.
            return -(t * t * t * t - 1);
        case EaseType::easeInOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case EaseType::easeInQuint:
            return t * t * t * t * t;
        case EaseType::easeOutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case EaseType::easeInOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case EaseType::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::easeOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::easeInOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        // The exponential curves never reach their ends by formula, so the ends are pinned.
        case EaseType::easeInExpo:
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case EaseType::easeOutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case EaseType::easeInOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            t -= 1;
            return 0.5f * (2 - std::pow(2.0f, -10 * t));
        case EaseType::easeInCirc:
            // An arc of the unit circle: t = 0.6 gives 1 - 0.8 = 0.2.
            return -(std::sqrt(1 - t * t) - 1);
        case EaseType::easeOutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case EaseType::easeInOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case EaseType::linear:
            return t;
        case EaseType::spring:
            // The sine swings faster as t grows while (1 - t)^2.2 fades it out, leaving plain t.
            // The last factor falls from 2.2 to 1, so the whole expression settles on 1.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
        case EaseType::easeInBounce:
            return inBounce(t);
        case EaseType::easeOutBounce:
            return outBounce(t);
        case EaseType::easeInOutBounce:
            // Each half is squeezed into half the time and half the height: t = 0.25 gives
            // inBounce(0.5) * 0.5 = 0.1171875.
            if (t < 0.5f) return inBounce(t * 2) * 0.5f;
            return outBounce(t * 2 - 1) * 0.5f + 0.5f;
        case EaseType::easeInBack: {
            const float s = kBackOvershoot;
            // The bracket is negative until t = s / (s + 1), about 0.63, which keeps the value
            // below 0 up to there.
            return t * t * ((s + 1) * t - s);
        }
        case EaseType::easeOutBack: {
            const float s = kBackOvershoot;
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        }
        case EaseType::easeInOutBack: {
            // Each half is scaled to half height, which would halve the overshoot as well. Raising
            // s to about 2.595 doubles the dip of the full-height curve to 20 %, so about 10 %
            // remains after halving.
            const float s = kBackOvershoot * 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        }
        case EaseType::easeInElastic:
            return inElastic(t, kElasticPeriod);
        case EaseType::easeOutElastic:
            return outElastic(t, kElasticPeriod);
        case EaseType::easeInOutElastic: {
            constexpr float period = kElasticPeriod * 1.5f;
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            const float s = period / 4;
            // Maps to -1..1 around the middle. Both branches use the same phase and meet at 0.5,
            // because the sine is -1 at t = 0.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
            return 0.5f * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
        }
        case EaseType::punch:
            return punch(1, t);
    }
    return t;  // unreachable for valid enumerators; a cast-in bad value behaves as linear
}

}  // namespace

// Out-of-range t01 is clamped here, so unit() sees only the open range. At t01 >= 1 punch yields 0
// and the other curves yield 1.
float easeUnit(EaseType type, float t01) {
    // Pinned ends: several formulas land a rounding error away from 0 or 1 there.
    if (t01 <= 0 || t01 >= 1) return type == EaseType::punch || t01 <= 0 ? 0.0f : 1.0f;
    return unit(type, t01);
}

// Only t01 is clamped, not the result: the back, elastic and spring curves can leave the range
// between start and end. With start 10, end 20 and u = 1.1 the value is 21.
float ease(EaseType type, float start, float end, float t01) {
    const float u = easeUnit(type, t01);
    // u swings to both sides of 0 here, so the value swings around start: start 10, end 14 and u =
    // -0.2 give 9.2.
    if (type == EaseType::punch) return start + (end - start) * u;
    // This form hands back start and end exactly at u = 0 and u = 1, which keeps interface
    // elements on their authored pixel when a motion ends.
    return start * (1 - u) + end * u;
}

float punch(float amplitude, float t) {
    if (t <= 0 || t >= 1) return 0;
    constexpr float period = 0.3f;
    // asin(0) is 0, so there is no phase shift and the shake leaves 0 smoothly. At t = 0.075 the
    // sine is at its top and the decay factor is 2^-0.75, about 0.59 of the amplitude.
    const float s = period / (2 * kPi) * std::asin(0.0f);
    return amplitude * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / period);
}

// A number outside the table, possible through a cast, gives an empty view instead of an
// out-of-bounds read.
std::string_view easeTypeName(EaseType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kEaseTypeCount ? kNames[i] : std::string_view{};
}

// The index of the matching entry is the enumerator itself. An empty name matches nothing, as each
// entry has text.
std::optional<EaseType> easeTypeFromName(std::string_view name) {
    for (int i = 0; i < kEaseTypeCount; ++i)
        if (sameNameIgnoringCase(kNames[i], name)) return static_cast<EaseType>(i);
    return std::nullopt;
}

// The range is checked before the cast, so a returned value is always a listed curve: 32 gives
// punch, 33 gives nullopt.
std::optional<EaseType> easeTypeFromInt(int number) {
    if (number < 0 || number >= kEaseTypeCount) return std::nullopt;
    return static_cast<EaseType>(number);
}

}  // namespace eng
