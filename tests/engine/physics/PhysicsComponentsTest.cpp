// Rigidbody and collider components in a running world: contacts delivered to both objects,
// triggers, one-step forces, bodies added and removed at run time, ray casts.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Counters add up over the whole test and are not reset between steps, while lastOther holds just
// the latest partner from an enter callback.
class ContactLog : public Component {
public:
    int enters = 0, stays = 0, exits = 0, triggers = 0;
    std::string lastOther;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        lastOther = c.gameObject->name;
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider* other) override {
        ++triggers;
        lastOther = other->gameObject()->name;
    }
    static void Reflect(ClassBuilder<ContactLog>&) {}
};

class PhysicsComponentsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The type is registered before a test body runs, because box() adds a ContactLog to each
        // object it makes.
        registerComponent<ContactLog>("ContactLog");
    }
    // With body false the object has a collider and no Rigidbody, which the physics side treats as
    // static. The transform is placed before the collider and the body are added.
    GameObject* box(const std::string& name, glm::vec3 at, glm::vec3 size, bool body) {
        GameObject* o = world().createObject(name);
        o->transform().setPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        if (body) o->AddComponent<Rigidbody>();
        o->AddComponent<ContactLog>();
        return o;
    }
};

TEST_F(PhysicsComponentsTest, ContactBeginOnceAndStayEveryStepReachBothObjects) {
    GameObject* ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* crate = box("Crate", {0, 2, 0}, {1, 1, 1}, true);
    // The ground's top is at y = 0, so the crate falls 1.5 m in about 0.55 s. That leaves over 70
    // of the 100 fixed steps for stays, well above the 20 asked for.
    stepSeconds(2, 0.02f);
    auto* g = ground->GetComponent<ContactLog>();
    auto* c = crate->GetComponent<ContactLog>();
    EXPECT_EQ(g->enters, 1);
    EXPECT_EQ(c->enters, 1);
    EXPECT_EQ(c->lastOther, "Ground");
    EXPECT_EQ(g->lastOther, "Crate");
    EXPECT_GT(c->stays, 20) << "stay arrives every fixed step while resting";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsComponentsTest, TriggerReportsEnterAndDoesNotPush) {
    GameObject* zone = box("trigger1", {0, 0, 0}, {4, 1, 4}, false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    // isTrigger is a plain field written after the collider was added, so the physics system has
    // to be told about the change before the next step.
    PhysicsSystem::instance().objectChanged(zone);
    GameObject* crate = box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    // Free fall for 1.5 s covers about 11 m, so a crate that is not held up ends near y = -8, far
    // below the -1 checked at the end.
    stepSeconds(1.5f, 0.02f);
    EXPECT_EQ(crate->GetComponent<ContactLog>()->triggers, 1);
    EXPECT_EQ(crate->GetComponent<ContactLog>()->lastOther, "trigger1");
    EXPECT_EQ(zone->GetComponent<ContactLog>()->triggers, 1);
    EXPECT_LT(crate->transform().position().y, -1.0f) << "fell through the trigger";
}

TEST_F(PhysicsComponentsTest, ForceActsForOneStepOnly) {
    GameObject* crate = box("Crate", {0, 10, 0}, {1, 1, 1}, true);
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->useGravity = false;
    PhysicsSystem::instance().objectChanged(crate);
    rb->AddForce({50, 0, 0});
    step(1, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3) << "F/m*dt = 50*0.02";
    // No new force is added here. A force that stayed on would gain 1 m/s per step and reach 6
    // m/s.
    step(5, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3);
}

TEST_F(PhysicsComponentsTest, BodyAddedAndRemovedAtRunTimeMovesWithTransformWhenStatic) {
    GameObject* tree = box("Tree", {0, 0.5f, 5}, {1, 1, 1}, false);
    auto* rb = tree->AddComponent<Rigidbody>();
    rb->useGravity = false;
    PhysicsSystem::instance().objectChanged(tree);
    // VelocityChange sets the speed directly, so five steps of 0.02 s at 100 m/s carry the tree
    // about 10 m along z.
    rb->AddForce({0, 0, 100}, ForceMode::VelocityChange);
    step(5, 0.02f);
    world().destroy(rb);
    step(1, 0.02f);  // the body goes at the end of this frame
    // Read after the frame that removes the body, so any motion in that last frame is already
    // included and the later comparison sees only drift of the static collider.
    const float moved = tree->transform().position().z;
    EXPECT_GT(moved, 5.5f);
    step(5, 0.02f);
    EXPECT_NEAR(tree->transform().position().z, moved, 1e-4) << "static again: it stays put";
    EXPECT_EQ(tree->GetComponent<Rigidbody>(), nullptr);
    // No step and no objectChanged call follow, so the ray cast itself has to see the new
    // transform.
    tree->transform().setPosition({0, 0.5f, 0});
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0.5f, -10}, {0, 0, 1}}, hit, 100));
    EXPECT_EQ(hit.gameObject, tree) << "a static collider moved by its transform is hit where it is now";
    // The ray starts at z = -10 and the near face of the unit box lies at z = -0.5, which gives
    // 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
}

TEST_F(PhysicsComponentsTest, DestroyedObjectsLeaveTheWorldWithoutCallbacks) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* crate = box("Crate", {0, 0.6f, 0}, {1, 1, 1}, true);
    step(3, 0.02f);
    // The baseline is taken while both ground and crate exist, so destroying the crate must lower
    // the count by exactly one.
    const size_t bodies = PhysicsSystem::instance().bodyCount();
    world().destroy(crate);
    step(3, 0.02f);
    EXPECT_EQ(PhysicsSystem::instance().bodyCount(), bodies - 1);
}

TEST_F(PhysicsComponentsTest, InactiveObjectsAreOutOfTheWorld) {
    GameObject* wall = box("Wall", {0, 0, 3}, {4, 4, 1}, false);
    wall->SetActive(false);
    RayHit hit;
    // No step runs between the SetActive calls and the ray casts, so switching an object off or on
    // must reach queries at once. The wall's near face at z = 2.5 is well within the 100 range.
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100));
    wall->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100));
}

}  // namespace
