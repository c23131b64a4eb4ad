// Destructible prop with a spark effect ("Magma Burst"): removed with 100 points when the dinosaur hits it.
#pragma once
#include "game/level/PropEffect.h"

class PowerPoleEffect : public PropEffect {
public:
    static void Reflect(eng::ClassBuilder<PowerPoleEffect>& c) { reflectProp(c, "FireEffect1"); }

protected:
    Kind kind() const override { return {"Magma Burst", 0, true}; }
};
