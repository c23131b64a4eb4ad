/*
 * Passes a component's lifecycle and motion calls on to the physics system and its world. The
 * component keeps no body id: each motion call looks the body up by game object, so a body that
 * was rebuilt in between is still found. Calls that change motion go through bodyFor, which asks
 * for a body when there is none, while the two readers only look.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Registry.h"

namespace eng {

namespace {
// The second lookup can still give kNoBody, so callers check the result before they use the world.
BodyId bodyFor(const Rigidbody* rb) {
    PhysicsSystem& ps = PhysicsSystem::instance();
    GameObject* o = rb->gameObject();
    BodyId id = ps.bodyOf(o);
    if (id == kNoBody) {
        ps.objectChanged(o);
        id = ps.bodyOf(o);
    }
    return id;
}
}  // namespace

void Rigidbody::Awake() { PhysicsSystem::instance().objectChanged(gameObject()); }
void Rigidbody::OnEnable() { PhysicsSystem::instance().objectChanged(gameObject()); }
void Rigidbody::OnDisable() {
    // When the whole object is going, OnDestroy reports the removal instead, so no rebuild is
    // asked for here.
    if (!leaving && !gameObject()->destroying()) PhysicsSystem::instance().objectChanged(gameObject());
}
void Rigidbody::OnDestroy() {
    // Set before objectChanged below, so that a rebuild made during that call already sees the
    // component as leaving.
    leaving = true;
    GameObject* o = gameObject();
    if (o->destroying()) {
        PhysicsSystem::instance().objectRemoved(o);
        return;
    }
    PhysicsSystem::instance().objectChanged(o);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    const BodyId id = bodyFor(this);
    if (id != kNoBody) PhysicsSystem::instance().world().addForce(id, force, mode);
}

glm::vec3 Rigidbody::velocity() const {
    // Reading must not create a body, so a missing one simply reads as zero velocity.
    const BodyId id = PhysicsSystem::instance().bodyOf(gameObject());
    return id == kNoBody ? glm::vec3(0) : PhysicsSystem::instance().world().velocity(id);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    const BodyId id = bodyFor(this);
    if (id != kNoBody) PhysicsSystem::instance().world().setVelocity(id, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const BodyId id = PhysicsSystem::instance().bodyOf(gameObject());
    return id == kNoBody ? glm::vec3(0) : PhysicsSystem::instance().world().angularVelocity(id);
}

void Rigidbody::setAngularVelocity(const glm::vec3& v) {
    const BodyId id = bodyFor(this);
    if (id != kNoBody) PhysicsSystem::instance().world().setAngularVelocity(id, v);
}

void Rigidbody::WakeUp() {
    const BodyId id = bodyFor(this);
    if (id != kNoBody) PhysicsSystem::instance().world().wakeUp(id);
}

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass);
    c.field("drag", &Rigidbody::drag);
    c.field("angularDrag", &Rigidbody::angularDrag);
    c.field("useGravity", &Rigidbody::useGravity);
    c.field("isKinematic", &Rigidbody::isKinematic);
    c.field("constraints", &Rigidbody::constraints);
    // Velocity lives in the world and not in a field, so it is exposed through the getter and
    // setter; writing it can therefore cause a body to be made.
    c.property<glm::vec3>(
        "velocity", [](const Rigidbody& r) { return r.velocity(); },
        [](Rigidbody& r, glm::vec3 v) { r.setVelocity(v); });
    c.method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace eng
