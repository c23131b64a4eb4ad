/*
 * Ties scene objects to bodies of the physics world through one record per owning object. Changes
 * to colliders or rigidbodies rebuild the owner's body, while transform changes only queue its
 * record until the next step or query. A fixed step pushes the queued poses in, steps the world,
 * writes the poses of awake dynamic bodies back and then delivers contacts to the components. Ray
 * casts push the queued poses first, so they meet bodies where the objects stand.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// The record's address is handed to the transform as a cookie, so it has to stay put while the
// watch is on; `system` lets the static callback find its way back to the Impl.
struct BodyRecord {
    BodyId id = kNoBody;
    GameObject* key = nullptr;
    void* system = nullptr;  // the PhysicsSystem::Impl that keeps the record
    Ref<GameObject> object;
    unsigned syncedVersion = ~0u;
    bool dynamic = false;
    bool enabled = true;  // as the physics world has it, known without asking it every step
    bool moved = false;   // waits in the list of bodies whose transform changed
};

glm::bvec3 bits(int flags, int x, int y, int z) { return {(flags & x) != 0, (flags & y) != 0, (flags & z) != 0}; }

// The object whose body a collider on `o` belongs to: the nearest one with a rigidbody,
// else `o` itself.
GameObject* bodyOwner(GameObject* o) {
    for (GameObject* p = o; p; p = p->parent())
        if (auto* rb = p->GetComponent<Rigidbody>(); rb && rb->enabled() && !rb->leaving) return p;
    return o;
}

ShapeDesc shapeFor(Collider* c, const glm::mat4& relative, const glm::vec3& scaleRatio) {
    ShapeDesc s;
    s.isTrigger = c->isTrigger;
    s.user = c;
    // The centre goes through the whole matrix: a collider centre of x = 1 on an unscaled child
    // sitting at x = 2 in its owner gives x = 3, still in the owner's units, which the world
    // scales later.
    s.center = glm::vec3(relative * glm::vec4(c->center, 1));
    // The columns of `relative` carry scale, which quat_cast must not see, so each is brought to
    // unit length first.
    s.rotation =
        glm::quat_cast(glm::mat3(glm::normalize(glm::vec3(relative[0])), glm::normalize(glm::vec3(relative[1])),
                                 glm::normalize(glm::vec3(relative[2]))));
    // A collider of none of these three classes keeps the ShapeDesc defaults, an unscaled unit
    // box.
    if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        s.kind = ShapeKind::Box;
        s.size = b->size * scaleRatio;
    } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
        s.kind = ShapeKind::Sphere;
        // A sphere cannot be stretched, so the largest axis decides: ratios (1, 3, 2) turn a
        // radius of 0.5 into 1.5.
        s.radius = sp->radius * std::max({scaleRatio.x, scaleRatio.y, scaleRatio.z});
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        s.kind = ShapeKind::Capsule;
        s.radius = cap->radius * std::max(scaleRatio.x, scaleRatio.z);
        // The clamp keeps a direction outside 0 to 2 from indexing past the vector; 5 is read as
        // 2, the z axis.
        s.height = cap->height * scaleRatio[std::clamp(cap->direction, 0, 2)];
        s.direction = std::clamp(cap->direction, 0, 2);
    }
    return s;
}

}  // namespace

struct PhysicsSystem::Impl {
    PhysicsWorld world;
    std::unordered_map<GameObject*, BodyRecord> bodies;  // records stay where they are until erased
    std::unordered_map<BodyId, GameObject*> byId;
    // Bodies whose transform changed since they were last synced (told by the transforms),
    // and the dynamic bodies, whose poses come back from the world after each step.
    std::vector<GameObject*> moved;
    std::vector<GameObject*> dynamics;
    unsigned long activationsSeen = ~0ul;
    const BodyRecord* writingBack = nullptr;  // its transform takes the pose the step gave it

    Impl() { Transform::setMoveListener(&Impl::transformMoved); }
    ~Impl() {
        for (auto& [o, r] : bodies) watch(r, false);
    }

    static void transformMoved(void* cookie) {
        auto* r = static_cast<BodyRecord*>(cookie);
        auto* self = static_cast<Impl*>(r->system);
        // A record is queued once however often its transform changes. The pose a step has just
        // produced is not queued at all, or the list would fill with entries that change nothing.
        if (r->moved || r == self->writingBack) return;
        r->moved = true;
        self->moved.push_back(r->key);
    }

    void watch(BodyRecord& r, bool on) {
        if (GameObject* o = r.object.get()) o->transform().setMoveWatcher(on ? &r : nullptr);
    }

    void setDynamic(BodyRecord& r, bool dynamic) {
        // The early return keeps each key in `dynamics` at most once, and present exactly while
        // the flag is set, so the erase below finds its entry.
        if (r.dynamic == dynamic) return;
        r.dynamic = dynamic;
        if (dynamic)
            dynamics.push_back(r.key);
        else
            dynamics.erase(std::find(dynamics.begin(), dynamics.end(), r.key));
    }

    GameObject* objectOf(BodyId id) {
        // Ids are not reused, so an event for a body that is gone finds nothing here and yields
        // null.
        auto it = byId.find(id);
        if (it == byId.end()) return nullptr;
        auto rec = bodies.find(it->second);
        if (rec == bodies.end()) return nullptr;
        return rec->second.object.get();
    }

    void remove(GameObject* o) {
        auto it = bodies.find(o);
        if (it == bodies.end()) return;
        erase(it);
    }

    void erase(std::unordered_map<GameObject*, BodyRecord>::iterator it) {
        BodyRecord& r = it->second;
        // The watch and the `dynamics` entry point at the record or its key, so both go before the
        // record itself.
        watch(r, false);
        setDynamic(r, false);
        world.destroyBody(r.id);
        byId.erase(r.id);
        bodies.erase(it);  // a stale entry in `moved` finds no record and is passed over
    }

    // Rebuilds the body of `owner` from its colliders (and those of children without a
    // rigidbody of their own) and its rigidbody.
    void rebuild(GameObject* owner) {
        if (!owner || owner->destroying()) return;
        std::vector<ShapeDesc> shapes;
        const glm::mat4 inv = glm::inverse(owner->transform().localToWorld());
        // The floor keeps the ratio's division from meeting a zero. A child at world scale 6 under
        // an owner at 2 gets ratio 3, and the world multiplies by the 2 again.
        const glm::vec3 ownerScale = glm::max(glm::abs(owner->transform().lossyScale()), glm::vec3(1e-6f));
        std::vector<GameObject*> stack{owner};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // An inactive object is left out with all below it. For an inactive owner that means
            // no shapes and no usable rigidbody, so its body is removed further down.
            if (!o->activeInHierarchy()) continue;
            if (o != owner) {
                auto* own = o->GetComponent<Rigidbody>();
                if (own && !own->leaving) continue;  // has its own body
            }
            const glm::mat4 rel = o == owner ? glm::mat4(1) : inv * o->transform().localToWorld();
            const glm::vec3 ratio = o == owner ? glm::vec3(1) : glm::abs(o->transform().lossyScale()) / ownerScale;
            for (Collider* c : o->GetComponents<Collider>())
                if (c->enabled() && !c->leaving) shapes.push_back(shapeFor(c, rel, ratio));
            for (GameObject* ch : o->children()) stack.push_back(ch);
        }
        Rigidbody* rb = owner->GetComponent<Rigidbody>();
        const bool hasBody = rb && rb->enabled() && !rb->leaving && owner->activeInHierarchy();
        // A rigidbody alone is enough for a body, even without shapes; only when both are missing
        // is the record dropped.
        if (shapes.empty() && !hasBody) {
            remove(owner);
            return;
        }
        BodyDesc d;
        d.kind = hasBody ? (rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic) : BodyKind::Static;
        d.position = owner->transform().position();
        d.rotation = owner->transform().rotation();
        d.scale = owner->transform().lossyScale();
        d.shapes = shapes;
        d.layer = std::clamp(owner->layer, 0, kLayerCount - 1);
        d.user = owner;
        if (hasBody) {
            d.mass = std::max(rb->mass, 1e-4f);
            d.drag = rb->drag;
            d.angularDrag = rb->angularDrag;
            d.useGravity = rb->useGravity;
            d.freezePosition = bits(rb->constraints, FreezePositionX, FreezePositionY, FreezePositionZ);
            d.freezeRotation = bits(rb->constraints, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
        }
        auto it = bodies.find(owner);
        if (it == bodies.end()) {
            BodyRecord& r = bodies[owner];
            r.id = world.createBody(d);
            r.key = owner;
            r.system = this;
            r.object = owner;
            // The pose was just passed in, so this version counts as synced and a queued move for
            // it is skipped.
            r.syncedVersion = owner->transform().version();
            setDynamic(r, d.kind == BodyKind::Dynamic);
            r.enabled = owner->activeInHierarchy();
            world.setEnabled(r.id, r.enabled);
            byId[r.id] = owner;
            watch(r, true);
            return;
        }
        BodyRecord& r = it->second;
        const BodyId id = r.id;
        // The existing body is updated in place rather than replaced: its id stays, and shapes
        // that keep their collider keep their contacts, so no second enter is sent.
        world.setShapes(id, shapes, d.scale);
        if (world.kind(id) != d.kind) world.setKind(id, d.kind, d.mass);
        if (hasBody) {
            world.setMass(id, d.mass);
            world.setDrag(id, d.drag);
            world.setAngularDrag(id, d.angularDrag);
            world.setUseGravity(id, d.useGravity);
            world.setFreezePosition(id, d.freezePosition);
            world.setFreezeRotation(id, d.freezeRotation);
        }
        world.setLayer(id, d.layer);
        // The last argument makes it a jump, so a rebuilt body gets no velocity from the pose
        // change.
        world.setPose(id, d.position, d.rotation, true);
        r.enabled = owner->activeInHierarchy();
        world.setEnabled(id, r.enabled);
        r.syncedVersion = owner->transform().version();
        setDynamic(r, d.kind == BodyKind::Dynamic);
        watch(r, true);
    }

    // Queries need bodies where their objects are now; steps let static and kinematic bodies
    // travel so they push what is in the way.
    // Only the bodies whose transforms were changed are visited, and the active state of all
    // only when something somewhere was switched on or off.
    void syncFromTransforms(bool forQuery = false) {
        if (activationsSeen != GameObject::activationChanges()) {
            activationsSeen = GameObject::activationChanges();
            for (auto& [o, r] : bodies) {
                GameObject* obj = r.object.get();
                if (!obj) continue;
                const bool active = obj->activeInHierarchy();
                if (r.enabled != active) {
                    r.enabled = active;
                    world.setEnabled(r.id, active);
                }
            }
        }
        std::vector<GameObject*> list;
        // The queue is taken over whole, so moves reported while poses are pushed land in a fresh
        // list for the next sync.
        list.swap(moved);
        for (GameObject* key : list) {
            auto it = bodies.find(key);
            if (it == bodies.end()) continue;
            BodyRecord& r = it->second;
            r.moved = false;
            GameObject* obj = r.object.get();
            if (!obj) continue;
            const unsigned v = obj->transform().version();
            if (v == r.syncedVersion) continue;
            // Static and kinematic bodies are only given a target during a step, from which Bullet
            // derives a pushing velocity; dynamic ones, and all bodies in a query, jump.
            world.setPose(r.id, obj->transform().position(), obj->transform().rotation(), r.dynamic || forQuery);
            if (world.layer(r.id) != obj->layer) world.setLayer(r.id, std::clamp(obj->layer, 0, kLayerCount - 1));
            r.syncedVersion = v;
        }
        list.clear();
        if (moved.empty()) moved.swap(list);  // keeps the list's room for the next step
    }

    // Moving a dynamic body's transform moves its children too: those with bodies of their
    // own hear of it and follow in the next step, as when game code moves the parent.
    void syncToTransforms() {
        for (GameObject* key : dynamics) {
            BodyRecord& r = bodies.find(key)->second;
            GameObject* obj = r.object.get();
            if (!obj || world.isSleeping(r.id)) continue;
            const Pose p = world.getPose(r.id);
            writingBack = &r;
            obj->transform().setPosition(p.position);
            obj->transform().setRotation(p.rotation);
            writingBack = nullptr;
            r.syncedVersion = obj->transform().version();
        }
    }

    void deliver(const ContactEvent& e) {
        // Looked up afresh for every event, since an earlier callback may have removed one of the
        // bodies.
        GameObject* a = objectOf(e.bodyA);
        GameObject* b = objectOf(e.bodyB);
        if (!a || !b) return;
        auto* colA = static_cast<Collider*>(e.shapeUserA);
        auto* colB = static_cast<Collider*>(e.shapeUserB);
        Ref<GameObject> ra = a, rb = b;
        auto send = [&](GameObject* self, GameObject* other, Collider* otherCollider, glm::vec3 normal,
                        glm::vec3 relVel) {
            Collision c;
            c.gameObject = other;
            c.collider = otherCollider;
            c.rigidbody = other->GetComponent<Rigidbody>();
            c.point = e.point;
            c.normal = normal;
            c.relativeVelocity = relVel;
            // A callback may add or remove components, which would upset a loop over the live
            // list, so the pointers are copied first.
            std::vector<Component*> comps;
            for (auto& comp : self->components()) comps.push_back(comp.get());
            for (Component* comp : comps) {
                if (!comp->lifetime().alive() || !self->activeInHierarchy()) continue;
                // The Collision holds plain pointers into `other`, so the round ends once that
                // object is destroyed.
                if (!other || other->destroyed()) return;
                try {
                    switch (e.kind) {
                        case ContactKind::CollisionEnter:
                            comp->OnCollisionEnter(c);
                            break;
                        case ContactKind::CollisionStay:
                            comp->OnCollisionStay(c);
                            break;
                        case ContactKind::CollisionExit:
                            comp->OnCollisionExit(c);
                            break;
                        case ContactKind::TriggerEnter:
                            comp->OnTriggerEnter(otherCollider);
                            break;
                        case ContactKind::TriggerExit:
                            comp->OnTriggerExit(otherCollider);
                            break;
                        case ContactKind::TriggerStay:
                            break;
                    }
                } catch (const std::exception& ex) {
                    Log::error(std::string("contact callback of ") + comp->className() + " failed: " + ex.what());
                }
            }
        };
        // Trigger stays are tracked but have no callback, so the work ends here.
        if (e.kind == ContactKind::TriggerStay) return;
        send(a, b, colB, e.normal, e.relativeVelocity);
        // The first round of callbacks may have destroyed either object, so the references are
        // tested before the second. The normal and the velocity are turned round, as the other
        // body sees them.
        if (ra && rb) send(rb.get(), ra.get(), colA, -e.normal, -e.relativeVelocity);
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::instance() {
    static PhysicsSystem s;
    return s;
}

void PhysicsSystem::install() { World::current().addSystem(&instance()); }

void PhysicsSystem::fixedStep(float dt) {
    impl_->syncFromTransforms();
    impl_->world.step(dt);
    impl_->syncToTransforms();
    // Copy: callbacks may add or remove bodies.
    const std::vector<ContactEvent> events = impl_->world.events();
    for (const ContactEvent& e : events) impl_->deliver(e);
}

void PhysicsSystem::sceneUnloaded() {
    // Erasing inside the loop would invalidate its iterator, so the keys are gathered first. They
    // may point at objects already gone and serve only as map keys.
    std::vector<GameObject*> dead;
    for (auto& [o, r] : impl_->bodies)
        if (!r.object) dead.push_back(o);
    for (GameObject* o : dead) impl_->erase(impl_->bodies.find(o));
}

void PhysicsSystem::objectChanged(GameObject* o) {
    if (!o) return;
    GameObject* owner = bodyOwner(o);
    if (owner != o) {
        // A collider that now belongs to an ancestor's body leaves its own.
        impl_->rebuild(o);
    }
    impl_->rebuild(owner);
}

void PhysicsSystem::objectRemoved(GameObject* o) {
    impl_->remove(o);
    // Its colliders may have been part of an ancestor's body, which is then rebuilt; an ancestor
    // without a body is left alone, as nothing is created here.
    if (GameObject* p = o ? o->parent() : nullptr) {
        GameObject* owner = bodyOwner(p);
        if (impl_->bodies.count(owner)) impl_->rebuild(owner);
    }
}

BodyId PhysicsSystem::bodyOf(GameObject* o) {
    auto it = impl_->bodies.find(o);
    return it == impl_->bodies.end() ? kNoBody : it->second.id;
}

PhysicsWorld& PhysicsSystem::world() { return impl_->world; }

size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }

bool PhysicsSystem::raycast(const Ray& ray, RayHit& hit, float maxDistance, int layerMask) {
    impl_->syncFromTransforms(true);
    // The mask is reread as unsigned bits, so -1 becomes 0xffffffff and takes in every layer.
    const auto h = impl_->world.raycast(ray.origin, ray.direction, maxDistance, static_cast<std::uint32_t>(layerMask));
    if (!h.hit) return false;
    GameObject* o = impl_->objectOf(h.body);
    if (!o) return false;
    hit.collider = static_cast<Collider*>(h.shapeUser);
    // With a compound body the object hit may be a child of the body's owner, while the rigidbody
    // is the owner's; a hit without a collider falls back to the owner.
    hit.gameObject = hit.collider ? hit.collider->gameObject() : o;
    hit.rigidbody = o->GetComponent<Rigidbody>();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

bool Physics::Raycast(const Ray& ray, RayHit& hit, float maxDistance, int layerMask) {
    return PhysicsSystem::instance().raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace eng
