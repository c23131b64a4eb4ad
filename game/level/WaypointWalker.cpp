/*
 * Moves the object towards its current waypoint every frame but advances the index only while
 * startFlag() is true, so a walker can reach a point and wait there.
 */
#include "game/level/WaypointWalker.h"

#include "engine/core/Time.h"
#include "game/level/MoveTowards.h"

using namespace eng;

void WaypointWalker::Start() { targetwaypoint = 0; }

void WaypointWalker::Update() {
    if (waypoints.empty()) return;
    // The index is a public field, so a bad value restarts the route: with 3 points, both 3 and -1
    // become 0.
    if (targetwaypoint < 0 || targetwaypoint >= static_cast<int>(waypoints.size())) targetwaypoint = 0;
    Transform& t = *transform();
    if (startFlag()) {
        GameObject* point = waypoints[targetwaypoint].get();
        if (point && glm::distance(t.position(), point->transform().position()) <= waypointRadius) {
            ++targetwaypoint;
            if (targetwaypoint >= static_cast<int>(waypoints.size())) {
                targetwaypoint = 0;
                if (!loop) {
                    setEnabled(false);
                    return;
                }
            }
        }
    }
    if (GameObject* point = waypoints[targetwaypoint].get())
        t.setPosition(MoveTowards::step(t.position(), point->transform().position(), speed * Time::deltaTime));
}
