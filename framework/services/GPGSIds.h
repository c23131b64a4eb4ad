// This game's entries on the Play Games service: the identifiers the service gave them.
#pragma once
#include <string>

struct GPGSIds {
    static inline const std::string leaderboard_highscore = "CgkI_dinosmash_highscore";
    static inline const std::string achievement_first_rampage = "CgkI_dinosmash_first_rampage";
    static inline const std::string achievement_town_wrecker = "CgkI_dinosmash_town_wrecker";
    static inline const std::string achievement_car_crusher = "CgkI_dinosmash_car_crusher";
    static inline const std::string achievement_full_herd = "CgkI_dinosmash_full_herd";
    static inline const std::string achievement_against_the_clock = "CgkI_dinosmash_against_the_clock";
};
