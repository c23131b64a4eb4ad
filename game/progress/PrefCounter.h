// Read-add-write of an integer preference, the way points are banked everywhere in the game.
#pragma once
#include <string>

class PrefCounter {
public:
    static int add(const std::string& key, int amount);
};
