// Keeps one physics body per scene object that has colliders or a rigidbody, moves bodies with
// their transforms, steps the world each fixed step and delivers contact and trigger callbacks
// to the components of both objects.
#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class GameObject;
class PhysicsWorld;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    static PhysicsSystem& instance();
    // Adds the system to the running world (done once by the runner).
    static void install();

    const char* systemName() const override { return "physics"; }
    void fixedStep(float dt) override;
    void sceneUnloaded() override;

    // Component layer: something about the object's colliders or rigidbody changed.
    void objectChanged(GameObject* o);
    void objectRemoved(GameObject* o);
    BodyId bodyOf(GameObject* o);
    PhysicsWorld& world();
    bool raycast(const Ray& ray, RayHit& hit, float maxDistance, int layerMask);
    size_t bodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
