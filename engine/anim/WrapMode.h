// What a clip does past its ends: stop (Once), repeat (Loop), run back and forth (PingPong) or
// hold its last pose (ClampForever). Default defers to the player, then to the clip file.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The numbers are the ones scene files and the automation protocol use.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// "default", "once", "loop", "pingpong", "clampforever" (case-insensitive).
std::optional<WrapMode> wrapModeFromName(std::string_view name);
std::string wrapModeName(WrapMode mode);

// The first of state, player and clip that is not Default; Once when all three are.
WrapMode resolveWrap(WrapMode state, WrapMode player, WrapMode clip);

}  // namespace eng
