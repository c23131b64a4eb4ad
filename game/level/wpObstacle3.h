// Waypoint walker started by its own trigger volume; all walkers of this class share StartNow,
// which stays set for the rest of the run once a trigger sets it.
#pragma once
#include "game/level/WaypointWalker.h"

class wpObstacle3 : public WaypointWalker {
public:
    static inline bool StartNow = false;

    static void Reflect(eng::ClassBuilder<wpObstacle3>& c) {
        reflectWalker(c);
        c.staticField("StartNow", &StartNow, false);
    }

protected:
    bool startFlag() const override { return StartNow; }
};
