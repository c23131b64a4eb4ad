// Common part of the four waypoint walkers (wpobstacle, wpObstacle2..4): people and cars that
// go to their first waypoint, wait there until their class's start flag is set by a trigger
// volume, then follow the route at a constant speed. The classes differ only in their flag.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Registry.h"

class WaypointWalker : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> waypoints;
    float waypointRadius = 1;
    float speed = 2;
    bool loop = false;
    int targetwaypoint = 0;

    void Start() override;
    void Update() override;

protected:
    virtual bool startFlag() const = 0;

    template <class T>
    static void reflectWalker(eng::ClassBuilder<T>& c) {
        c.field("waypoints", &WaypointWalker::waypoints);
        c.field("waypointRadius", &WaypointWalker::waypointRadius);
        c.field("speed", &WaypointWalker::speed);
        c.field("loop", &WaypointWalker::loop);
        c.field("targetwaypoint", &WaypointWalker::targetwaypoint);
    }
};
