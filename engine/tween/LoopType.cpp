// Names and scene numbers of the loop modes.
#include "engine/tween/LoopType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace eng {
namespace {

// Indexed by the LoopType number, so the order must follow the enum.
constexpr std::array<std::string_view, 3> kNames = {"none", "loop", "pingPong"};

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A cast-in number outside 0..2 yields an empty view.
std::string_view loopTypeName(LoopType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : std::string_view{};
}

// The table index becomes the enumerator, so "PINGPONG" gives index 2, pingPong. Unknown or empty
// names give nullopt.
std::optional<LoopType> loopTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (sameNameIgnoringCase(kNames[i], name)) return static_cast<LoopType>(i);
    return std::nullopt;
}

// Checks against the table size before casting, so callers never receive an unnamed mode: 3 gives
// nullopt.
std::optional<LoopType> loopTypeFromInt(int number) {
    if (number < 0 || number >= static_cast<int>(kNames.size())) return std::nullopt;
    return static_cast<LoopType>(number);
}

}  // namespace eng
