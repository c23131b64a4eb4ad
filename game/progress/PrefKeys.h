// The preference keys the game reads and writes. Keys are exact and case-sensitive; every
// screen reads and writes the store directly (no cache), so these names are the whole contract.
#pragma once

namespace PrefKeys {

inline constexpr const char* totalscore = "totalscore";
inline constexpr const char* LevelScore = "LevelScore";
inline constexpr const char* Level = "Level";
inline constexpr const char* LevelUnlock = "LevelUnlock";
inline constexpr const char* ComeFrom = "ComeFrom";
inline constexpr const char* OneTimeDino = "OneTimeDino";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* OneTimeSoundCheck = "OneTimeSoundCheck";
inline constexpr const char* HelpShowing = "HelpShowing";
inline constexpr const char* Attack = "Attack";

// "isDino1Lock" .. "isDino5Lock".
inline const char* dinoLock(int dino) {
    static const char* const keys[] = {"isDino1Lock", "isDino2Lock", "isDino3Lock", "isDino4Lock", "isDino5Lock"};
    return dino >= 1 && dino <= 5 ? keys[dino - 1] : "";
}

}  // namespace PrefKeys
