// Triggered walker of "trigger4": in the first frame after the flag is set it starts walking
// and moves its child model one step; from then on the model's own animations carry it.
#pragma once
#include "game/level/TriggeredWalker.h"

class charmoving : public TriggeredWalker {
public:
    void Update() override;
    static void Reflect(eng::ClassBuilder<charmoving>& c) { reflectWalker(c); }
};
