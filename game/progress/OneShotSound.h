// Plays a sound resource once at full volume at the position of the object tagged
// "MainCamera" (the world origin when there is none), as every screen of the game does.
#pragma once
#include <string>

class OneShotSound {
public:
    static void play(const std::string& name);
};
