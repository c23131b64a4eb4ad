// Triggered walker of "trigger2": walks its own object towards the destination every frame
// while the flag is set, looping its own animation.
#pragma once
#include "game/level/TriggeredWalker.h"

class charmoving1 : public TriggeredWalker {
public:
    void Update() override;
    static void Reflect(eng::ClassBuilder<charmoving1>& c) { reflectWalker(c); }
};
