// Waypoint walker started by its own trigger volume; all walkers of this class share StartNowcar,
// which stays set for the rest of the run once a trigger sets it.
#pragma once
#include "game/level/WaypointWalker.h"

class wpobstacle : public WaypointWalker {
public:
    static inline bool StartNowcar = false;

    static void Reflect(eng::ClassBuilder<wpobstacle>& c) {
        reflectWalker(c);
        c.staticField("StartNowcar", &StartNowcar, false);
    }

protected:
    bool startFlag() const override { return StartNowcar; }
};
