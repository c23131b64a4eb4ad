/*
 * Reports collider changes to the physics system, finds the body a collider belongs to, and
 * registers the collider fields for reflection. Enabling, disabling or removing a collider reports
 * its object as changed, while destruction of the whole object is reported as a removal instead.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace eng {

// The nearest body wins, starting with the collider's own object; one marked leaving is passed
// over and the search goes on upward.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && !rb->leaving) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsSystem::instance().objectChanged(gameObject()); }

void Collider::OnDisable() {
    if (!leaving && !gameObject()->destroying()) PhysicsSystem::instance().objectChanged(gameObject());
}

void Collider::OnDestroy() {
    // Set before setEnabled(false), so an OnDisable() it triggers stays quiet and the change is
    // reported once, below.
    leaving = true;
    GameObject* o = gameObject();
    if (o->destroying()) {
        PhysicsSystem::instance().objectRemoved(o);
        return;
    }
    setEnabled(false);
    PhysicsSystem::instance().objectChanged(o);
}

void Collider::Reflect(ClassBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::isTrigger);
    c.field("center", &Collider::center);
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.base<Collider>();
    c.field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.base<Collider>();
    c.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("direction", &CapsuleCollider::direction);
}

}  // namespace eng
