// Sections:
//   1. conversions and constants
//   2. body records (one Bullet rigid body for the solid shapes, one sensor object for the
//      triggers, both pointing back at the record)
//   3. which pairs may meet
//   4. world state
//   5. body lifetime
//   6. body settings
//   7. motion
//   8. stepping and events
//   9. queries
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/ShapeGeometry.h"

namespace eng {

// ---- 1. conversions and constants ---------------------------------------------------------
namespace {

// Shapes closer than this count as touching, as the commercial engines' contact offset.
constexpr float kContactOffset = 0.01f;
// Step length assumed until the first step with another one arrives; damping set on new bodies
// before then is worked out for it.
constexpr float kDefaultStep = 0.02f;
// An "infinite" ray stops here; Bullet needs an end point.
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kMinMass = 1.0e-6f;

// Scripts can produce NaN (a normalised zero vector, a division by a zero distance); Bullet
// would quietly drop a body fed one, so such values are refused at the door.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A quaternion of length near zero is refused too: bodyTransform normalises what it gets, and that
// would divide by zero.
bool finite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
           glm::dot(q, q) > 1e-12f;
}

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The two libraries order the parts differently: Bullet takes x, y, z, w and glm takes w first.
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Our drag keeps 1 - drag * dt of the velocity each step; Bullet keeps (1 - d)^dt.
btScalar bulletDamping(float drag, float dt) {
    if (drag <= 0.0f) return 0.0f;
    // With drag 1 and dt 0.02 the step should keep 0.98; 0.98 to the power 50 is about 0.364, so
    // Bullet gets 0.636, and 0.364 to the power 0.02 gives 0.98 back.
    float keep = 1.0f - drag * dt;
    // A drag * dt of 1 or more leaves nothing to keep. Returning full damping here also spares pow
    // a negative base, which would yield NaN.
    if (keep <= 0.0f) return 1.0f;
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Pairs mix their materials by average, as the engines our scenes were tuned in do.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// ---- 2. body records ----------------------------------------------------------------------

struct Body;

// Each Bullet object points at one of these, so a callback that gets only the object can find the
// body and tell its solid half from its sensor half.
struct ObjectInfo {
    Body* body = nullptr;
    bool sensor = false;
};

// Where a static or kinematic body is to be after the next step. Bullet reads it to work out
// the body's velocity, so moved colliders push what they run into instead of sinking in.
class TargetState : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    // Left empty so that Bullet does not overwrite the target; the pose of a dynamic body is read
    // from the rigid body itself.
    void setWorldTransform(const btTransform&) override {}
};

// The uid is the identity contacts are tracked under, while the index in the list may change with
// every setShapes. The compound shapes only refer to `collision`, so it has to live as long as
// they do.
struct Shape {
    ShapeDesc desc;
    std::uint32_t uid = 0;
    std::unique_ptr<btCollisionShape> collision;
};

// Owns both Bullet objects and what they refer to. They hold pointers to the infos and the motion
// state inside it, so it lives behind a unique_ptr and must not change its address.
struct Body {
    BodyId id = kNoBody;
    BodyDesc desc;  // settings; desc.shapes stays empty, the shapes live in `shapes`
    // `enabled` is what the caller asked for, `inWorld` what Bullet knows; setShapes, setKind and
    // setLayer take the body out for a moment without touching the first.
    bool enabled = true;
    bool inWorld = false;
    bool moved = false;    // bodies resting on it wake before the next step
    bool ticking = false;  // in the list of bodies the step's pre-tick visits
    std::vector<Shape> shapes;
    glm::vec3 com{0.0f};  // centre of mass in the owner's frame; Bullet's body frame sits here
    glm::vec3 inertiaPerMass{0.1f};
    std::unique_ptr<btCompoundShape> solids;
    std::unique_ptr<btCompoundShape> sensors;
    std::vector<std::uint32_t> solidUids;  // child index -> shape uid
    std::vector<std::uint32_t> sensorUids;
    TargetState motion;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCollisionObject> sensor;  // only while the body has trigger shapes
    ObjectInfo rigidInfo;
    ObjectInfo sensorInfo;
    glm::vec3 startVelocity{0.0f};

    bool dynamic() const { return desc.kind == BodyKind::Dynamic; }
    bool hasSolids() const { return solids && solids->getNumChildShapes() > 0; }
    int shapeIndex(std::uint32_t uid) const {
        for (size_t i = 0; i < shapes.size(); ++i)
            if (shapes[i].uid == uid) return int(i);
        return -1;
    }
    std::uint32_t childUid(const ObjectInfo& info, int child) const {
        const auto& uids = info.sensor ? sensorUids : solidUids;
        if (child >= 0 && size_t(child) < uids.size()) return uids[size_t(child)];
        // An index outside the list still names the shape when there is only one; with several it
        // is unclear and 0 results, a value no shape has, as uids start at 1.
        return uids.size() == 1 ? uids[0] : 0;
    }
    btTransform bodyTransform(const glm::vec3& position, const glm::quat& rotation) const {
        glm::quat r = glm::normalize(rotation);
        // Bullet's origin is the centre of mass, so com is turned by the rotation and added:
        // position (5, 0, 0) with com (0, 1, 0) and no rotation puts Bullet's origin at (5, 1, 0).
        // poseOf undoes the same step.
        return btTransform(toBt(r), toBt(position + r * com));
    }
    // What the step about to run will use: kinematic bodies go to their target.
    const btTransform& currentTransform() const { return dynamic() ? rigid->getWorldTransform() : motion.target; }
};

// Bullet visits every body but the truly static ones several times a step (gravity, motion,
// deactivation, forces); ours are all kinematic or dynamic for it. The step hands it only the
// bodies that can move: the dynamic ones and the colliders awake. Sleeping colliders do
// nothing in those visits, and only our own calls wake them (Bullet never wakes a kinematic
// body by itself).
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    btAlignedObjectArray<btRigidBody*> moving;  // filled before each step

    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override {
        // The full list is put aside and restored after the step, so a body added in between would
        // be lost from it and a removed one would come back. Nothing called during the step may do
        // either.
        all_ = m_nonStaticRigidBodies;
        m_nonStaticRigidBodies = moving;
        const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
        m_nonStaticRigidBodies = all_;
        return steps;
    }

private:
    btAlignedObjectArray<btRigidBody*> all_;
};

const ObjectInfo* infoOf(const btCollisionObject* o) { return static_cast<const ObjectInfo*>(o->getUserPointer()); }

// ---- 3. which pairs may meet --------------------------------------------------------------

using LayerMatrix = std::array<std::uint32_t, kLayerCount>;

bool pairAllowed(const ObjectInfo& x, const ObjectInfo& y, const LayerMatrix& layers) {
    // Two objects of one body never meet, so its own triggers do not report its own solids.
    if (!x.body || !y.body || x.body == y.body) return false;
    // A body without solid shapes carries the empty shape, which must not meet anything.
    if ((!x.sensor && !x.body->hasSolids()) || (!y.sensor && !y.body->hasSolids())) return false;
    // One row is enough, since setLayerCollision keeps the matrix symmetric. Layers are clamped to
    // 0 to 31 on entry, which keeps the index and the shift in range.
    if (!((layers[size_t(x.body->desc.layer)] >> y.body->desc.layer) & 1u)) return false;
    BodyKind kx = x.body->desc.kind, ky = y.body->desc.kind;
    // A pair with a trigger needs only one side that is not static, so a kinematic body entering a
    // static trigger is reported. Two solids need a dynamic side, since otherwise neither can be
    // pushed.
    if (x.sensor || y.sensor) return kx != BodyKind::Static || ky != BodyKind::Static;
    return kx == BodyKind::Dynamic || ky == BodyKind::Dynamic;
}

struct PairFilter : btOverlapFilterCallback {
    const LayerMatrix* layers = nullptr;
    // With this callback set, Bullet asks here instead of comparing group and mask bits, and it
    // asks when a pair first overlaps, not every step.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && pairAllowed(*a, *b, *layers);
    }
};

bool queryAccepts(const btCollisionObject* o, std::uint32_t layerMask, bool hitTriggers) {
    const ObjectInfo* info = infoOf(o);
    if (!info || !info->body) return false;
    // Triggers count only on request, and a rigid body without solids is passed over, since its
    // empty shape is no real hit.
    if (info->sensor ? !hitTriggers : !info->body->hasSolids()) return false;
    return (layerMask >> info->body->desc.layer) & 1u;
}

}  // namespace

// ---- 4. world state -----------------------------------------------------------------------

// Bullet lays out room for 4096 contact manifolds and as many collision algorithms up
// front, and writes its free list through all of it: megabytes a town never comes near.
// Past the pools Bullet allocates more as it needs them.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;  // stands in for a body with triggers only
    PairFilter filter;
    LayerMatrix layers;
    // Kept in key order, so loops over the bodies run by id and adding them back gives Bullet the
    // same order each time.
    std::map<BodyId, std::unique_ptr<Body>> bodies;
    BodyId nextId = 1;
    std::uint32_t nextShapeUid = 1;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float stepLength = kDefaultStep;
    ContactTracker tracker;
    std::vector<ContactEvent> events;
    bool filterDirty = false;   // the layer matrix changed: pairs must be found again
    bool queriesStale = false;  // bodies moved since the broadphase last heard of it
    bool anyMoved = false;
    std::vector<BodyId> movedIds;  // bodies with `moved` set, so a step clears only them
    std::set<BodyId> sensorIds;    // bodies with trigger shapes, the only ones syncSensors visits
    // Bodies the pre-tick visits: dynamic ones (Bullet wakes them by itself) and static or
    // kinematic ones from when they are woken until the pre-tick finds them asleep again.
    // Asleep, those keep no velocity and cost nothing per step.
    std::vector<BodyId> tickingIds;

    Impl() {
        layers.fill(0xffffffffu);
        filter.layers = &layers;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping objects keep their bounding boxes between steps, which saves work; code that
        // moves one has to refresh its box, as setPose and syncSensors do.
        world.setForceUpdateAllAabbs(false);
        world.setInternalTickCallback(&Impl::preTick, this, true);
        world.setGravity(toBt(gravity));
        // These two hooks are globals of Bullet, so they apply to every Bullet world in the
        // process.
        gCalculateCombinedFrictionCallback = &averageFriction;
        gCalculateCombinedRestitutionCallback = &averageRestitution;
    }

    ~Impl() {
        // Objects leave the world while it still exists and their shapes are alive. Neighbours are
        // not woken, as no step follows.
        for (auto& [id, body] : bodies) removeFromWorld(*body, false);
        bodies.clear();
    }

    Body* find(BodyId id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    Pose poseOf(const Body& b) const {
        const btTransform& t = b.currentTransform();
        glm::quat r = toGlm(t.getRotation());
        return {toGlm(t.getOrigin()) - r * b.com, r};
    }

    // ---- 5. body lifetime -----------------------------------------------------------------

    void buildShapes(Body& b) {
        std::vector<ScaledShape> scaled;
        scaled.reserve(b.shapes.size());
        for (const Shape& s : b.shapes) scaled.push_back(ShapeGeometry::scale(s.desc, b.desc.scale));
        MassProperties props = ShapeGeometry::massProperties(scaled, 1.0f);
        b.com = props.centerOfMass;
        // The inertia is kept for a mass of 1, so applyMass can scale it without going through the
        // shapes again.
        b.inertiaPerMass = props.inertia;

        auto solids = std::make_unique<btCompoundShape>();
        auto sensors = std::make_unique<btCompoundShape>();
        b.solidUids.clear();
        b.sensorUids.clear();
        for (size_t i = 0; i < b.shapes.size(); ++i) {
            const ScaledShape& s = scaled[i];
            std::unique_ptr<btCollisionShape> shape;
            switch (s.kind) {
                case ShapeKind::Box: {
                    auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
                    float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
                    // A margin of 0.04 would swallow a thin box: a half extent of 0.02 gets 0.01,
                    // while anything from 0.08 up gets the usual 0.04.
                    box->setMargin(std::min(0.04f, smallest * 0.5f));
                    shape = std::move(box);
                    break;
                }
                case ShapeKind::Sphere:
                    shape = std::make_unique<btSphereShape>(s.radius);
                    break;
                case ShapeKind::Capsule:
                    if (s.direction == 0)
                        shape = std::make_unique<btCapsuleShapeX>(s.radius, s.cylinderHeight);
                    else if (s.direction == 2)
                        shape = std::make_unique<btCapsuleShapeZ>(s.radius, s.cylinderHeight);
                    else
                        shape = std::make_unique<btCapsuleShape>(s.radius, s.cylinderHeight);
                    break;
            }
            btTransform local(toBt(s.rotation), toBt(s.center - b.com));
            if (s.isTrigger) {
                sensors->addChildShape(local, shape.get());
                b.sensorUids.push_back(b.shapes[i].uid);
            } else {
                solids->addChildShape(local, shape.get());
                b.solidUids.push_back(b.shapes[i].uid);
            }
            b.shapes[i].collision = std::move(shape);
        }
        b.solids = std::move(solids);
        b.sensors = std::move(sensors);
        // A rigid body needs some shape, even when all its shapes are triggers or there are none.
        b.rigid->setCollisionShape(b.hasSolids() ? static_cast<btCollisionShape*>(b.solids.get()) : &emptyShape);
        if (b.sensors->getNumChildShapes() > 0) {
            if (!b.sensor) {
                // The sensor object is kept when triggers change and only gets a new shape; the
                // flags let it report overlaps without pushing anything.
                b.sensor = std::make_unique<btCollisionObject>();
                b.sensor->setUserPointer(&b.sensorInfo);
                b.sensor->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                            btCollisionObject::CF_KINEMATIC_OBJECT);
            }
            b.sensor->setCollisionShape(b.sensors.get());
            sensorIds.insert(b.id);
        } else {
            // The sensor may be freed here only because callers build shapes while the body is out
            // of the world; Bullet would otherwise keep a dangling pointer.
            b.sensor.reset();
            sensorIds.erase(b.id);
        }
    }

    // Puts the body at a pose without giving it any velocity.
    void placeAt(Body& b, const Pose& pose) {
        btTransform t = b.bodyTransform(pose.position, pose.rotation);
        // The target and the rigid body are both written, so the pose holds whichever of them
        // currentTransform reads for the body's kind.
        b.motion.target = t;
        b.rigid->setCenterOfMassTransform(t);
        // Bullet keeps a kinematic body's previous transform here and would turn the jump
        // into a velocity.
        b.rigid->setInterpolationWorldTransform(t);
        if (b.sensor) {
            b.sensor->setWorldTransform(t);
            b.sensor->setInterpolationWorldTransform(t);
        }
    }

    void applyGravity(Body& b) {
        if (!b.dynamic()) return;
        // Bodies opt out of the world's own gravity in applySettings, so it is given to each one
        // here, as zero when useGravity is off.
        b.rigid->setGravity(b.desc.useGravity ? toBt(gravity) : btVector3(0, 0, 0));
    }

    void applyFactors(Body& b) {
        glm::vec3 lin(b.desc.freezePosition.x ? 0.0f : 1.0f, b.desc.freezePosition.y ? 0.0f : 1.0f,
                      b.desc.freezePosition.z ? 0.0f : 1.0f);
        glm::vec3 ang(b.desc.freezeRotation.x ? 0.0f : 1.0f, b.desc.freezeRotation.y ? 0.0f : 1.0f,
                      b.desc.freezeRotation.z ? 0.0f : 1.0f);
        b.rigid->setLinearFactor(toBt(lin));
        b.rigid->setAngularFactor(toBt(ang));
        // The factors limit only later changes, so the velocity a body already has along a newly
        // frozen axis is cleared by the same multiplication.
        b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * toBt(lin));
        b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() * toBt(ang));
    }

    void applyDamping(Body& b) {
        // The converted value depends on the step length, so step calls this again for all bodies
        // when dt changes.
        b.rigid->setDamping(bulletDamping(b.desc.drag, stepLength), bulletDamping(b.desc.angularDrag, stepLength));
    }

    void applyMass(Body& b) {
        btRigidBody& r = *b.rigid;
        int flags =
            r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.dynamic()) {
            float m = std::max(b.desc.mass, kMinMass);
            r.setMassProps(m, toBt(b.inertiaPerMass * m));
            r.setCollisionFlags(flags);
        } else {
            // Zero mass makes Bullet set its static flag; the flags saved above are written
            // afterwards, which takes it off again.
            r.setMassProps(0.0f, btVector3(0, 0, 0));
            // Kinematic rather than static for Bullet, so a moved collider gets a velocity,
            // pushes bodies and can fall asleep again once it stops.
            r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
        }
        r.updateInertiaTensor();
        // Needed when a body turns dynamic, since applyGravity does nothing for other kinds and a
        // change made meanwhile was skipped.
        applyGravity(b);
    }

    void applySettings(Body& b) {
        // Without this flag Bullet gives a body the world's gravity when it is added, which would
        // override useGravity.
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        applyMass(b);
        applyFactors(b);
        applyDamping(b);
        b.rigid->setFriction(b.desc.friction);
        b.rigid->setRestitution(b.desc.bounciness);
    }

    // Static and kinematic bodies are awake for one step after they appear, long enough for
    // resting bodies they now overlap to notice; then they sleep until moved.
    void tick(Body& b) {
        // The flag keeps a body from being listed twice; the pre-tick clears it when it drops the
        // body.
        if (b.ticking) return;
        b.ticking = true;
        tickingIds.push_back(b.id);
    }

    void activateAfterChange(Body& b) {
        tick(b);
        if (b.dynamic()) {
            b.rigid->activate(true);
        } else {
            b.rigid->forceActivationState(ACTIVE_TAG);
            // Calling activate would start the countdown to sleep afresh; setting it to its limit
            // lets a collider that stays still drop off after the next step.
            b.rigid->setDeactivationTime(gDeactivationTime);
        }
    }

    void addToWorld(Body& b) {
        if (b.inWorld || !b.enabled) return;
        // The group and mask let everything through, because PairFilter makes the decision.
        world.addRigidBody(b.rigid.get(), 1, -1);
        if (b.sensor) world.addCollisionObject(b.sensor.get(), 1, -1);
        b.inWorld = true;
        activateAfterChange(b);
        queriesStale = true;
    }

    // Wakes the dynamic bodies leaning on b: they would otherwise hang in the air.
    void wakeTouching(const Body& b) {
        // Manifolds are the contact records of the last collision pass, so this must run before
        // the body's removal makes Bullet discard them. Those without points are pairs whose boxes
        // overlap but whose shapes do not touch.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const ObjectInfo* x = infoOf(m->getBody0());
            const ObjectInfo* y = infoOf(m->getBody1());
            if (!x || !y || x->sensor || y->sensor) continue;
            if (x->body == &b && y->body->dynamic())
                y->body->rigid->activate(true);
            else if (y->body == &b && x->body->dynamic())
                x->body->rigid->activate(true);
        }
    }

    void removeFromWorld(Body& b, bool wake = true) {
        if (!b.inWorld) return;
        if (wake) wakeTouching(b);
        world.removeRigidBody(b.rigid.get());
        if (b.sensor) world.removeCollisionObject(b.sensor.get());
        b.inWorld = false;
    }

    void readdAll() {
        // Bullet asks the filter only for new pairs, so every body has to leave and come back. The
        // tracker keeps its pairs, so contacts still allowed go on as stays and the others exit.
        for (auto& [id, body] : bodies) removeFromWorld(*body);
        for (auto& [id, body] : bodies) addToWorld(*body);
        filterDirty = false;
    }

    // ---- 8. stepping and events -----------------------------------------------------------

    static void preTick(btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<Impl*>(w->getWorldUserInfo());
        std::vector<BodyId>& ids = self->tickingIds;
        // The list is compacted in place: `kept` trails `i`, so entries that stay slide down over
        // those dropped.
        size_t kept = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            Body* body = self->find(ids[i]);
            // A destroyed body leaves its id behind, and this is where it is cleared out.
            if (!body) continue;
            Body& b = *body;
            if (!b.inWorld) {
                b.ticking = false;  // joins again when it is added back
                continue;
            }
            btRigidBody& r = *b.rigid;
            bool keep = true;
            if (b.dynamic()) {
                btVector3 spin = r.getAngularVelocity();
                float limit = std::max(b.desc.maxAngularVelocity, 0.0f);
                // Only the length is cut, not the axis: a spin of 14 with a limit of 7 is halved.
                // The squares are compared first to spare the root.
                if (spin.length2() > limit * limit) r.setAngularVelocity(spin * (limit / spin.length()));
            } else if (!r.isActive()) {
                // A collider that fell asleep keeps the last velocity Bullet gave it; it must
                // not carry resting bodies along.
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
                b.ticking = keep = false;
            }
            // Read after the reset above, so a collider that has fallen asleep leaves 0 behind for
            // contacts in later steps, when it is no longer visited.
            b.startVelocity = toGlm(r.getLinearVelocity());
            if (keep) ids[kept++] = b.id;
        }
        ids.resize(kept);
    }

    void wakeAroundMoved() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const ObjectInfo* x = infoOf(m->getBody0());
            const ObjectInfo* y = infoOf(m->getBody1());
            if (!x || !y || x->sensor || y->sensor) continue;
            if (x->body->moved && y->body->dynamic()) y->body->rigid->activate(true);
            if (y->body->moved && x->body->dynamic()) x->body->rigid->activate(true);
        }
        for (BodyId id : movedIds)
            if (Body* b = find(id)) b->moved = false;
        movedIds.clear();
        anyMoved = false;
    }

    // Trigger shapes ride on their body; Bullet moves only the rigid body itself.
    void syncSensors() {
        for (BodyId id : sensorIds) {
            Body* body = find(id);
            if (!body) continue;
            Body& b = *body;
            if (!b.sensor || !b.inWorld) continue;
            const btTransform& t = b.currentTransform();
            if (!(b.sensor->getWorldTransform() == t)) {
                b.sensor->setWorldTransform(t);
                b.sensor->setInterpolationWorldTransform(t);
                world.updateSingleAabb(b.sensor.get());
            }
            // Bullet skips pairs in which both objects are inactive, so the sensor has to sleep
            // and wake with its body.
            b.sensor->forceActivationState(b.rigid->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
    }

    void collectEvents() {
        tracker.beginStep();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const ObjectInfo* x = infoOf(m->getBody0());
            const ObjectInfo* y = infoOf(m->getBody1());
            if (!x || !y || !pairAllowed(*x, *y, layers)) continue;
            bool trigger = x->sensor || y->sensor;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Bullet keeps points for a while after shapes part. A gap of 0.005 still counts
                // as touching, one of 0.02 does not, and an overlap has a negative distance.
                if (pt.getDistance() > kContactOffset) continue;
                std::uint32_t ux = x->body->childUid(*x, pt.m_index0);
                std::uint32_t uy = y->body->childUid(*y, pt.m_index1);
                if (!ux || !uy) continue;
                glm::vec3 point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // The normal on B points from y towards x, which is the direction touch expects
                // with x passed first.
                tracker.touch({x->body->id, ux}, {y->body->id, uy}, trigger, point, toGlm(pt.m_normalWorldOnB),
                              pt.getDistance());
            }
        }
        events.clear();
        for (const TrackedContact& c : tracker.endStep()) {
            const Body* a = find(c.key.a.body);
            const Body* b = find(c.key.b.body);
            if (!a || !b) continue;
            ContactEvent e;
            e.kind = c.kind;
            e.bodyA = a->id;
            e.bodyB = b->id;
            e.userA = a->desc.user;
            e.userB = b->desc.user;
            e.shapeA = a->shapeIndex(c.key.a.shape);
            e.shapeB = b->shapeIndex(c.key.b.shape);
            // The index is -1 for a shape no longer in the body, and its user pointer is then
            // null.
            e.shapeUserA = e.shapeA >= 0 ? a->shapes[size_t(e.shapeA)].desc.user : nullptr;
            e.shapeUserB = e.shapeB >= 0 ? b->shapes[size_t(e.shapeB)].desc.user : nullptr;
            e.point = c.point;
            e.normal = c.normal;
            e.relativeVelocity = a->startVelocity - b->startVelocity;
            events.push_back(e);
        }
    }

    void step(float dt) {
        // Cleared before the check, so a step of zero, negative or NaN length reports nothing and
        // changes nothing else.
        events.clear();
        if (!(dt > 0.0f)) return;
        if (filterDirty) readdAll();
        if (dt != stepLength) {
            stepLength = dt;
            for (auto& [id, body] : bodies) applyDamping(*body);
        }
        // Runs before the step, while the manifolds still show who rested on the moved bodies at
        // their old place.
        if (anyMoved) wakeAroundMoved();
        syncSensors();
        world.moving.resize(0);
        for (BodyId id : tickingIds)
            if (Body* b = find(id); b && b->inWorld) world.moving.push_back(b->rigid.get());
        // With 0 substeps allowed Bullet takes one step of exactly dt; it neither splits it nor
        // carries a remainder over.
        world.stepSimulation(dt, 0, dt);
        collectEvents();
        queriesStale = true;
    }

    // ---- 9. queries -----------------------------------------------------------------------

    void prepareQueries() {
        if (!queriesStale) return;
        world.updateAabbs();
        syncSensors();
        queriesStale = false;
    }

    RaycastHit makeHit(const btCollisionObject* o, int child, float distance, const btVector3& point,
                       const btVector3& normal) const {
        RaycastHit hit;
        const ObjectInfo* info = infoOf(o);
        const Body& b = *info->body;
        hit.hit = true;
        hit.body = b.id;
        hit.user = b.desc.user;
        hit.shape = b.shapeIndex(b.childUid(*info, child));
        hit.shapeUser = hit.shape >= 0 ? b.shapes[size_t(hit.shape)].desc.user : nullptr;
        hit.point = toGlm(point);
        hit.normal = normal.length2() > 0 ? toGlm(normal.normalized()) : glm::vec3(0.0f);
        hit.distance = distance;
        return hit;
    }
};

// ---- 5. body lifetime (public) ------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    auto body = std::make_unique<Body>();
    Body& b = *body;
    // Counts up from 1 and is never wound back, so 0 stays free for kNoBody and an old id does not
    // come to name a newer body.
    b.id = impl_->nextId++;
    b.desc = desc;
    // The shapes go to b.shapes with their uids; a second copy here would go stale at the next
    // setShapes.
    b.desc.shapes.clear();
    b.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    b.rigidInfo = {&b, false};
    b.sensorInfo = {&b, true};
    for (const ShapeDesc& s : desc.shapes) b.shapes.push_back({s, impl_->nextShapeUid++, nullptr});
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, &b.motion, &impl_->emptyShape);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b.rigidInfo);
    // The order matters: buildShapes needs the rigid body and finds the centre of mass, placeAt
    // needs that centre and the sensor, applySettings needs the inertia, and only a finished body
    // enters the world.
    impl_->buildShapes(b);
    // A broken pose falls back to the origin here, as there is no earlier one to keep; setPose
    // ignores such a call.
    impl_->placeAt(b, {finite(desc.position) ? desc.position : glm::vec3(0.0f),
                       finite(desc.rotation) ? desc.rotation : glm::quat(1, 0, 0, 0)});
    impl_->applySettings(b);
    impl_->addToWorld(b);
    BodyId id = b.id;
    impl_->bodies.emplace(id, std::move(body));
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    Body* b = impl_->find(id);
    if (!b) return;
    // The body is unhooked from Bullet and the tracker before it is freed. Its id may linger in
    // the moved and ticking lists, whose readers skip ids that are not found.
    impl_->removeFromWorld(*b);
    impl_->tracker.forgetBody(id);
    impl_->sensorIds.erase(id);
    impl_->bodies.erase(id);
}

bool PhysicsWorld::exists(BodyId id) const { return impl_->find(id) != nullptr; }

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Body* b = impl_->find(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled) {
        impl_->addToWorld(*b);
    } else {
        impl_->removeFromWorld(*b);
        // The contacts are dropped without an exit, and those found after the body is enabled
        // again count as enters.
        impl_->tracker.forgetBody(id);
    }
}

bool PhysicsWorld::enabled(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->enabled;
}

// ---- 6. body settings (public) ------------------------------------------------------------

void PhysicsWorld::setPose(BodyId id, const glm::vec3& position, const glm::quat& rotation, bool teleport) {
    Body* b = impl_->find(id);
    if (!b || !finite(position) || !finite(rotation)) return;
    btTransform t = b->bodyTransform(position, rotation);
    if (b->dynamic() || teleport) {
        impl_->placeAt(*b, {position, rotation});
        if (b->inWorld) impl_->world.updateSingleAabb(b->rigid.get());
    } else {
        // The body itself stays put until the step, where Bullet turns the gap to the target into
        // a velocity: 0.1 apart at a dt of 0.02 gives 5 per second.
        b->motion.target = t;
    }
    b->rigid->activate(true);
    impl_->tick(*b);
    // The flag keeps the id in the list once, however often the pose is set between steps.
    if (!b->moved) impl_->movedIds.push_back(id);
    b->moved = true;
    impl_->anyMoved = true;
    impl_->queriesStale = true;
}

Pose PhysicsWorld::getPose(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? impl_->poseOf(*b) : Pose{};
}

void PhysicsWorld::setShapes(BodyId id, const std::vector<ShapeDesc>& shapes, const glm::vec3& scale) {
    Body* b = impl_->find(id);
    if (!b) return;
    // Read before com changes: the pose is the owner's, so setting it again below keeps the owner
    // in place even if the centre of mass has shifted.
    Pose pose = impl_->poseOf(*b);
    btVector3 v = b->rigid->getLinearVelocity(), w = b->rigid->getAngularVelocity();
    bool wasInWorld = b->inWorld;
    impl_->removeFromWorld(*b);

    // A shape keeps its contacts when it keeps its user pointer (or, without one, its place).
    std::vector<Shape> old = std::move(b->shapes);
    std::vector<bool> taken(old.size(), false);
    b->shapes.clear();
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::uint32_t uid = 0;
        // With old users A, B and new ones B, C, shape B finds its old uid and C gets a new one,
        // while A stays untaken and its contacts are dropped. Each old shape is given out once, so
        // two shapes with one user pointer keep separate uids.
        for (size_t j = 0; j < old.size() && !uid; ++j) {
            bool same = shapes[i].user ? old[j].desc.user == shapes[i].user : (j == i && !old[j].desc.user);
            if (same && !taken[j]) {
                taken[j] = true;
                uid = old[j].uid;
            }
        }
        b->shapes.push_back({shapes[i], uid ? uid : impl_->nextShapeUid++, nullptr});
    }
    for (size_t j = 0; j < old.size(); ++j)
        if (!taken[j]) impl_->tracker.forgetShape({id, old[j].uid});

    b->desc.scale = scale;
    impl_->buildShapes(*b);
    old.clear();  // the compound that referenced the old children is gone by now
    impl_->placeAt(*b, pose);
    impl_->applyMass(*b);
    if (b->dynamic()) {
        // A change of shape must not stop a moving body, so its velocity is put back.
        b->rigid->setLinearVelocity(v);
        b->rigid->setAngularVelocity(w);
    }
    if (wasInWorld) impl_->addToWorld(*b);
}

void PhysicsWorld::setKind(BodyId id, BodyKind kind, float mass) {
    Body* b = impl_->find(id);
    if (!b) return;
    // The pose has to be read before the kind changes, because the kind decides whether
    // currentTransform looks at the rigid body or the target.
    Pose pose = impl_->poseOf(*b);
    bool wasInWorld = b->inWorld;
    impl_->removeFromWorld(*b);
    b->desc.kind = kind;
    b->desc.mass = mass;
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    impl_->placeAt(*b, pose);
    impl_->applySettings(*b);
    if (wasInWorld) impl_->addToWorld(*b);
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.kind : BodyKind::Static;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    Body* b = impl_->find(id);
    if (!b) return;
    b->desc.mass = mass;
    // Goes through applyMass so that the inertia follows the mass; other kinds only store the
    // value until they become dynamic.
    impl_->applyMass(*b);
}

float PhysicsWorld::mass(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.mass : 0.0f;
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
    if (Body* b = impl_->find(id)) {
        b->desc.drag = drag;
        impl_->applyDamping(*b);
    }
}

void PhysicsWorld::setAngularDrag(BodyId id, float angularDrag) {
    if (Body* b = impl_->find(id)) {
        b->desc.angularDrag = angularDrag;
        impl_->applyDamping(*b);
    }
}

void PhysicsWorld::setMaxAngularVelocity(BodyId id, float radiansPerSecond) {
    if (Body* b = impl_->find(id)) b->desc.maxAngularVelocity = radiansPerSecond;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    if (Body* b = impl_->find(id)) {
        b->desc.useGravity = useGravity;
        impl_->applyGravity(*b);
        // Woken so that a sleeping body starts to fall when gravity comes on.
        if (b->dynamic()) b->rigid->activate(true);
    }
}

void PhysicsWorld::setFreezePosition(BodyId id, glm::bvec3 axes) {
    if (Body* b = impl_->find(id)) {
        b->desc.freezePosition = axes;
        impl_->applyFactors(*b);
    }
}

void PhysicsWorld::setFreezeRotation(BodyId id, glm::bvec3 axes) {
    if (Body* b = impl_->find(id)) {
        b->desc.freezeRotation = axes;
        impl_->applyFactors(*b);
    }
}

void PhysicsWorld::setMaterial(BodyId id, float friction, float bounciness) {
    if (Body* b = impl_->find(id)) {
        b->desc.friction = friction;
        b->desc.bounciness = bounciness;
        b->rigid->setFriction(friction);
        b->rigid->setRestitution(bounciness);
    }
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    Body* b = impl_->find(id);
    if (!b) return;
    layer = std::clamp(layer, 0, kLayerCount - 1);
    if (b->desc.layer == layer) return;
    // Adding the body back makes Bullet ask the filter about its pairs afresh under the new layer.
    // A contact the new layer forbids ends with an exit at the next step.
    bool wasInWorld = b->inWorld;
    impl_->removeFromWorld(*b);
    b->desc.layer = layer;
    if (wasInWorld) impl_->addToWorld(*b);
}

int PhysicsWorld::layer(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.layer : 0;
}

void PhysicsWorld::setUser(BodyId id, void* user) {
    if (Body* b = impl_->find(id)) b->desc.user = user;
}

void* PhysicsWorld::user(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.user : nullptr;
}

glm::vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? toGlm(b->currentTransform().getOrigin()) : glm::vec3(0.0f);
}

// ---- 7. motion (public) -------------------------------------------------------------------

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    Body* b = impl_->find(id);
    // A sleeping collider may still hold the last velocity Bullet gave it until the next pre-tick,
    // so zero is returned for it.
    if (!b || (!b->dynamic() && !b->rigid->isActive())) return glm::vec3(0.0f);
    return toGlm(b->rigid->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, const glm::vec3& v) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(v)) return;
    // The factor is 0 on frozen axes: with y frozen, (1, 2, 3) becomes (1, 0, 3).
    b->rigid->setLinearVelocity(toBt(v) * b->rigid->getLinearFactor());
    b->rigid->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    Body* b = impl_->find(id);
    if (!b || (!b->dynamic() && !b->rigid->isActive())) return glm::vec3(0.0f);
    return toGlm(b->rigid->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, const glm::vec3& w) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(w)) return;
    b->rigid->setAngularVelocity(toBt(w) * b->rigid->getAngularFactor());
    b->rigid->activate(true);
}

void PhysicsWorld::addForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(force)) return;
    btRigidBody& r = *b->rigid;
    btScalar m = std::max(b->desc.mass, kMinMass);
    switch (mode) {
        case ForceMode::Force:
            r.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Times the mass, so the mass cancels out: 5 at a mass of 2 is a force of 10, which
            // over a step of 0.02 adds 0.1 to the velocity.
            r.applyCentralForce(toBt(force) * m);
            break;
        case ForceMode::Impulse:
            r.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            // A change of 3 at a mass of 2 is an impulse of 6, which adds 3 at once.
            r.applyCentralImpulse(toBt(force) * m);
            break;
    }
    r.activate(true);
}

void PhysicsWorld::addForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(force) || !finite(point)) return;
    btRigidBody& r = *b->rigid;
    // The lever arm runs from the centre of mass; a point right on it gives a push without spin.
    btVector3 rel = toBt(point) - r.getCenterOfMassPosition();
    btScalar m = std::max(b->desc.mass, kMinMass);
    switch (mode) {
        case ForceMode::Force:
            r.applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            r.applyForce(toBt(force) * m, rel);
            break;
        case ForceMode::Impulse:
            r.applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            r.applyImpulse(toBt(force) * m, rel);
            break;
    }
    r.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(torque)) return;
    btRigidBody& r = *b->rigid;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            r.applyTorque(t);
            break;
        case ForceMode::Impulse:
            r.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Both ignore the inertia: turn the wanted angular change into a torque or impulse.
            const btMatrix3x3& inv = r.getInvInertiaTensorWorld();
            if (std::abs(inv.determinant()) < 1e-12f) return;
            // Inverting the inverse gives the inertia in world axes: a wanted 3 about a principal
            // axis with inertia 2 becomes 6, from which Bullet makes 3 again.
            btVector3 scaled = inv.inverse() * t;
            if (mode == ForceMode::Acceleration)
                r.applyTorque(scaled);
            else
                r.applyTorqueImpulse(scaled);
            break;
        }
    }
    r.activate(true);
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, const glm::vec3& position, float radius,
                                     float upwardsModifier, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic()) return;
    glm::vec3 center = worldCenterOfMass(id);
    float distance = glm::length(center - position);
    // A radius of zero or less means no limit: nothing is out of reach and the falloff stays 1.
    if (radius > 0.0f && distance > radius) return;
    // With a positive modifier the direction is taken from a point below the explosion, which
    // tilts the push upwards, while reach and falloff use the true position.
    glm::vec3 from = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = center - from;
    float len = glm::length(dir);
    // A body right at that point has no direction of its own and is thrown straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // The falloff is linear: at distance 4 with radius 10 the factor is 0.6, so a force of 100
    // arrives as 60.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    addForce(id, dir * force * falloff, mode);
}

void PhysicsWorld::wakeUp(BodyId id) {
    if (Body* b = impl_->find(id)) {
        b->rigid->activate(true);
        // Without this a sleeping collider would be active for Bullet but missing from the bodies
        // handed to the step.
        impl_->tick(*b);
    }
}

void PhysicsWorld::sleep(BodyId id) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic()) return;
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->forceActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    Body* b = impl_->find(id);
    // An unknown id counts as asleep.
    return !b || !b->rigid->isActive();
}

// ---- world (public) -----------------------------------------------------------------------

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& [id, body] : impl_->bodies) impl_->applyGravity(*body);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerB < 0 || layerA >= kLayerCount || layerB >= kLayerCount) return;
    // A call that changes nothing must not set filterDirty, as that makes the next step take every
    // body out and put it back.
    if (layersCollide(layerA, layerB) == collide) return;
    auto set = [&](int row, int column) {
        // For layers 3 and 5, bit 5 is set or cleared in row 3 and bit 3 in row 5, so either order
        // of a pair reads the same answer.
        std::uint32_t bit = 1u << column;
        impl_->layers[size_t(row)] = collide ? (impl_->layers[size_t(row)] | bit) : (impl_->layers[size_t(row)] & ~bit);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    impl_->filterDirty = true;
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= kLayerCount || layerB >= kLayerCount) return false;
    return (impl_->layers[size_t(layerA)] >> layerB) & 1u;
}

void PhysicsWorld::step(float dt) { impl_->step(dt); }

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

// ---- 9. queries (public) ------------------------------------------------------------------

namespace {

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet passes only hits no farther than the best so far, so the last child stored
        // belongs to the hit the base class keeps. Without shape info the child is -1, which
        // childUid sorts out.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    std::uint32_t layerMask;
    bool hitTriggers;
    int child = -1;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Found {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal;
    };
    AllRays(std::uint32_t mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        found.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        // Returning the unchanged fraction keeps the ray at full length; a smaller one would make
        // Bullet drop the hits behind this one.
        return m_closestHitFraction;
    }
    std::uint32_t layerMask;
    bool hitTriggers;
    std::vector<Found> found;
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    SphereOverlap(const btCollisionObject* probe, std::uint32_t mask, bool triggers)
        : probe(probe), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports near misses, with a positive distance; only touching or overlapping
        // shapes count.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe may come on either side, so the other object is the one found, with its own
        // child index.
        if (w0->getCollisionObject() == probe)
            found.push_back({w1->getCollisionObject(), i1});
        else
            found.push_back({w0->getCollisionObject(), i0});
        return 0;
    }
    const btCollisionObject* probe;
    std::uint32_t layerMask;
    bool hitTriggers;
    std::vector<std::pair<const btCollisionObject*, int>> found;
};

}  // namespace

RaycastHit PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                 std::uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too.
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return {};
    impl_->prepareQueries();
    float reach = std::min(maxDistance, kMaxRayLength);
    // Direction (0, 0, 2) and a reach of 100 put the end 100 along z whatever the direction's
    // length; a hit at fraction 0.25 is then 25 away.
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * reach);
    ClosestRay ray(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit()) return {};
    return impl_->makeHit(ray.m_collisionObject, ray.child, ray.m_closestHitFraction * reach, ray.m_hitPointWorld,
                          ray.m_hitNormalWorld);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return hits;
    impl_->prepareQueries();
    float reach = std::min(maxDistance, kMaxRayLength);
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * reach);
    AllRays rays(layerMask, hitTriggers);
    impl_->world.rayTest(from, to, rays);
    for (const AllRays::Found& f : rays.found) {
        btVector3 point = from.lerp(to, f.fraction);
        hits.push_back(impl_->makeHit(f.object, f.child, f.fraction * reach, point, f.normal));
    }
    // Bullet reports hits in no fixed order, so distance sorts them and body and shape break ties,
    // giving the same list for the same scene.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.body != b.body) return a.body < b.body;
        return a.shape < b.shape;
    });
    return hits;
}

std::vector<OverlapHit> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                    bool hitTriggers) {
    std::vector<OverlapHit> hits;
    if (!(radius > 0.0f)) return hits;
    impl_->prepareQueries();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    SphereOverlap overlap(&probe, layerMask, hitTriggers);
    impl_->world.contactTest(&probe, overlap);
    for (const auto& [object, child] : overlap.found) {
        const ObjectInfo* info = infoOf(object);
        const Body& b = *info->body;
        OverlapHit hit;
        hit.body = b.id;
        hit.user = b.desc.user;
        hit.shape = b.shapeIndex(b.childUid(*info, child));
        hit.shapeUser = hit.shape >= 0 ? b.shapes[size_t(hit.shape)].desc.user : nullptr;
        hits.push_back(hit);
    }
    // One shape can be found by several contact points. Sorting brings the copies side by side,
    // which unique needs in order to drop them.
    std::sort(hits.begin(), hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
        return a.body != b.body ? a.body < b.body : a.shape < b.shape;
    });
    hits.erase(
        std::unique(hits.begin(), hits.end(),
                    [](const OverlapHit& a, const OverlapHit& b) { return a.body == b.body && a.shape == b.shape; }),
        hits.end());
    return hits;
}

}  // namespace eng
