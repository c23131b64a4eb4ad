/*
 * Adds to a stored integer and returns the new sum: 100 stored plus 25 writes and returns 125.
 */
#include "game/progress/PrefCounter.h"

#include "engine/prefs/PlayerPrefs.h"

int PrefCounter::add(const std::string& key, int amount) {
    const int value = eng::PlayerPrefs::GetInt(key) + amount;
    eng::PlayerPrefs::SetInt(key, value);
    return value;
}
