// Triggered walker of "trigger1": walks its child model towards the destination every frame
// while the flag is set, the child's animation looping.
#pragma once
#include "game/level/TriggeredWalker.h"

class charmoving2 : public TriggeredWalker {
public:
    void Update() override;
    static void Reflect(eng::ClassBuilder<charmoving2>& c) { reflectWalker(c); }
};
