// Key names kept from an earlier version of the game. Nothing is stored under them; the
// level-complete screen only logs the integer under TotalUnlockedLevs.
#pragma once
#include <string>
#include <vector>

struct GameEnums {
    static inline const std::string Totalscore = "TotalScores";
    static inline const std::string TotalUnlockedLevs = "LevelsUnlock1";
    static inline const std::string TotalDinosaurs = "TotalDinosaurs";
    static inline const std::string LevelsUnlocked = "checklevlnumber";
    static inline std::vector<int> unlocksLevels;
};
