// On whose behalf an AdMob interstitial is requested: the start-up menu ad or the game.
#pragma once
#include <cstdint>

enum class RequestPage : int32_t {
    Menu_Page = 0,
    Game_Page = 1,
};
