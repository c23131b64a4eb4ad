/*
 * Translates wrap modes to and from their lower-case names and settles which of three settings
 * applies.
 */
#include "engine/anim/WrapMode.h"

#include <algorithm>
#include <cctype>

namespace eng {

std::optional<WrapMode> wrapModeFromName(std::string_view name) {
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "default") return WrapMode::Default;
    if (lower == "once") return WrapMode::Once;
    if (lower == "loop") return WrapMode::Loop;
    if (lower == "pingpong") return WrapMode::PingPong;
    if (lower == "clampforever") return WrapMode::ClampForever;
    return std::nullopt;
}

std::string wrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Default:
            return "default";
        case WrapMode::Once:
            return "once";
        case WrapMode::Loop:
            return "loop";
        case WrapMode::PingPong:
            return "pingpong";
        case WrapMode::ClampForever:
            return "clampforever";
    }
    // Reached only by a value that is no enumerator, such as 3 cast from a number.
    return "default";
}

// For example, Default, Loop, Once gives Loop: the clip is not consulted once the player has
// decided.
WrapMode resolveWrap(WrapMode state, WrapMode player, WrapMode clip) {
    for (WrapMode m : {state, player, clip})
        if (m != WrapMode::Default) return m;
    return WrapMode::Once;
}

}  // namespace eng
