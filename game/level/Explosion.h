// Destructible prop with a explosion effect ("Explosion"): removed with 100 points when the dinosaur hits it.
#pragma once
#include "game/level/PropEffect.h"

class Explosion : public PropEffect {
public:
    static void Reflect(eng::ClassBuilder<Explosion>& c) { reflectProp(c, "FireEffect1"); }

protected:
    Kind kind() const override { return {"Explosion", 0.2f, true}; }
};
