// How a tween continues after it reaches its end. Scenes store it as 0, 1 or 2.
#pragma once
#include <optional>
#include <string_view>

namespace eng {

enum class LoopType : int {
    none,      // runs once, then completes
    loop,      // restarts from the start value, forever
    pingPong,  // runs to the end, back to the start, and again, forever
};

std::string_view loopTypeName(LoopType type);
std::optional<LoopType> loopTypeFromName(std::string_view name);  // case-insensitive
std::optional<LoopType> loopTypeFromInt(int number);              // 0..2

}  // namespace eng
