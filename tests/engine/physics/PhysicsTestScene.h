// Small scene builders shared by the physics tests: a ground slab, boxes and spheres, and a
// recorder of contact events per step.
#pragma once
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace eng::phystest {

inline constexpr float kStep = 0.02f;

inline ShapeDesc boxShape(glm::vec3 size, bool trigger = false, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.center = center;
    s.isTrigger = trigger;
    return s;
}

inline ShapeDesc sphereShape(float radius, bool trigger = false, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    s.isTrigger = trigger;
    return s;
}

inline BodyDesc bodyAt(BodyKind kind, glm::vec3 position, ShapeDesc shape) {
    BodyDesc d;
    d.kind = kind;
    d.position = position;
    d.shapes.push_back(shape);
    return d;
}

// A 20 x 1 x 20 slab whose top face is at y = 0.
inline BodyId addGround(PhysicsWorld& world, void* user = nullptr) {
    BodyDesc d = bodyAt(BodyKind::Static, {0.0f, -0.5f, 0.0f}, boxShape({20.0f, 1.0f, 20.0f}));
    d.user = user;
    return world.createBody(d);
}

inline BodyId addBall(PhysicsWorld& world, glm::vec3 position, float radius = 0.5f, void* user = nullptr) {
    BodyDesc d = bodyAt(BodyKind::Dynamic, position, sphereShape(radius));
    d.user = user;
    return world.createBody(d);
}

// The events of one pair of bodies, in either order.
inline std::vector<ContactKind> kindsBetween(const std::vector<ContactEvent>& events, BodyId x, BodyId y) {
    std::vector<ContactKind> kinds;
    for (const ContactEvent& e : events)
        if ((e.bodyA == x && e.bodyB == y) || (e.bodyA == y && e.bodyB == x)) kinds.push_back(e.kind);
    return kinds;
}

inline bool mentions(const std::vector<ContactEvent>& events, BodyId id) {
    for (const ContactEvent& e : events)
        if (e.bodyA == id || e.bodyB == id) return true;
    return false;
}

}  // namespace eng::phystest
