// The rigid-body world: bodies made of box, sphere and capsule shapes, stepped at a fixed
// rate, reporting collision and trigger enter/stay/exit after each step, with ray casts and
// overlap queries. Runs on Bullet, which stays inside the .cpp.
//
// Event rules follow the commercial engines our scenes were made for: solid pairs report
// only when one of the two bodies is Dynamic; trigger pairs when one body is not Static;
// two Static bodies never meet. A body that is destroyed or disabled leaves silently: the
// bodies it touched get no exit (their pointer to it would dangle).
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- bodies ------------------------------------------------------------------------
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId id);
    bool exists(BodyId id) const;
    size_t bodyCount() const;
    // A disabled body is out of the world (no contacts, no hits) but keeps its settings.
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;

    // The owner's pose. Static and kinematic bodies travel there during the next step and
    // push what is in the way; `teleport` jumps instead. Dynamic bodies always jump.
    void setPose(BodyId id, const glm::vec3& position, const glm::quat& rotation, bool teleport = false);
    Pose getPose(BodyId id) const;
    void setShapes(BodyId id, const std::vector<ShapeDesc>& shapes, const glm::vec3& scale);
    // Adding or removing a rigidbody at run time: Static <-> Dynamic or Kinematic.
    void setKind(BodyId id, BodyKind kind, float mass);
    BodyKind kind(BodyId id) const;

    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setDrag(BodyId id, float drag);
    void setAngularDrag(BodyId id, float angularDrag);
    void setMaxAngularVelocity(BodyId id, float radiansPerSecond);
    void setUseGravity(BodyId id, bool useGravity);
    void setFreezePosition(BodyId id, glm::bvec3 axes);
    void setFreezeRotation(BodyId id, glm::bvec3 axes);
    void setMaterial(BodyId id, float friction, float bounciness);
    void setLayer(BodyId id, int layer);
    int layer(BodyId id) const;
    void setUser(BodyId id, void* user);
    void* user(BodyId id) const;
    glm::vec3 worldCenterOfMass(BodyId id) const;

    // ---- motion (dynamic bodies; ignored for others) ------------------------------------
    glm::vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, const glm::vec3& v);
    glm::vec3 angularVelocity(BodyId id) const;  // radians per second
    void setAngularVelocity(BodyId id, const glm::vec3& w);
    void addForce(BodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& point,
                            ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `position` (lowered by `upwardsModifier`, which lifts the push),
    // fading linearly to nothing at `radius`; radius 0 reaches everywhere at full force.
    void addExplosionForce(BodyId id, float force, const glm::vec3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    void wakeUp(BodyId id);
    void sleep(BodyId id);
    bool isSleeping(BodyId id) const;

    // ---- world --------------------------------------------------------------------------
    void setGravity(const glm::vec3& g);
    glm::vec3 gravity() const;
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // One fixed step; the engine calls it every 0.02 s of scaled time. Replaces events().
    void step(float dt);
    const std::vector<ContactEvent>& events() const;

    // ---- queries (see triggers only when asked) -----------------------------------------
    RaycastHit raycast(const glm::vec3& origin, const glm::vec3& direction,
                       float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers,
                       bool hitTriggers = false);
    // Every shape along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Every shape touching the sphere, in body then shape order.
    std::vector<OverlapHit> overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                          bool hitTriggers = false);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
