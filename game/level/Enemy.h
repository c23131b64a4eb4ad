// Destructible prop with a blood effect ("BloodParticle"): removed with 100 points when the dinosaur hits it.
#pragma once
#include "game/level/PropEffect.h"

class Enemy : public PropEffect {
public:
    static void Reflect(eng::ClassBuilder<Enemy>& c) { reflectProp(c, "EnemyBlood1"); }

protected:
    Kind kind() const override { return {"BloodParticle", 0, false}; }
};
