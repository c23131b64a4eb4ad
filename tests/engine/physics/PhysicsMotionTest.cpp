// How bodies move: force modes, drag, frozen axes, scale, and colliders moved by pose
// pushing the bodies in their way.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "PhysicsTestScene.h"

namespace eng::phystest {
namespace {

// The only body in its world when used below, without gravity or angular drag, so changes in its
// velocity come from the force under test alone.
BodyId floatingBox(PhysicsWorld& world, float mass) {
    BodyDesc d = bodyAt(BodyKind::Dynamic, {0.0f, 10.0f, 0.0f}, boxShape(glm::vec3(1.0f)));
    d.mass = mass;
    d.useGravity = false;
    d.angularDrag = 0.0f;
    return world.createBody(d);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float before;  // x velocity right after the call, before any step
    float after;   // x velocity after each of the next steps
};

class PhysicsForceModes : public ::testing::TestWithParam<ForceCase> {};

// A push of 10 along x on a 2 kg body, once.
TEST_P(PhysicsForceModes, VelocityChangesAsTheModeSays) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyId box = floatingBox(world, 2.0f);
    world.addForce(box, {10.0f, 0.0f, 0.0f}, c.mode);
    EXPECT_NEAR(world.velocity(box).x, c.before, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        world.step(kStep);
        EXPECT_NEAR(world.velocity(box).x, c.after, 1e-5f) << "after step " << i + 1;
    }
    // Velocity is updated before position within a step, so even the first step moves at the final
    // speed. For Force that is 0.1 m/s over three steps of 0.02 s, or 0.006 m.
    EXPECT_NEAR(world.getPose(box).position.x, c.after * 3.0f * kStep, 1e-4f);
}

// Force is divided by the mass and multiplied by the step, giving 0.1 m/s. Acceleration skips the
// mass and gives 0.2, Impulse skips the step and gives 5, VelocityChange skips both and gives 10.
// The first two act in the next step, so the velocity is still 0 right after the call.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 10.0f / 2.0f * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsMotion, ForceRepeatedEveryStepAccumulates) {
    PhysicsWorld world;
    BodyId box = floatingBox(world, 2.0f);
    for (int i = 0; i < 5; ++i) {
        // Each push lasts for one step and adds 0.1 m/s, so it has to be given again every time.
        // Five of them make 0.5 m/s.
        world.addForce(box, {10.0f, 0.0f, 0.0f});
        world.step(kStep);
    }
    EXPECT_NEAR(world.velocity(box).x, 5.0f * 10.0f / 2.0f * kStep, 1e-5f);
}

TEST(PhysicsMotion, GravityAndDragFollowTheBodySettings) {
    struct Case {
        const char* name;
        bool useGravity;
        float drag;
        float vy;  // after one step from rest
        float vx;  // after one step from 10 m/s along x
    };
    // Drag scales the velocity by 1 - drag * step. Drag 5 gives 0.9, so 10 m/s becomes 9. Drag 80
    // would give -0.6 and turn the body round, so the factor has to stop at 0.
    for (Case c : {Case{"gravity", true, 0.0f, -9.81f * kStep, 10.0f}, Case{"no gravity", false, 0.0f, 0.0f, 10.0f},
                   Case{"drag 5", false, 5.0f, 0.0f, 10.0f * (1.0f - 5.0f * kStep)},
                   Case{"drag beyond one step", false, 80.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDesc d = bodyAt(BodyKind::Dynamic, {0.0f, 10.0f, 0.0f}, sphereShape(0.5f));
        d.useGravity = c.useGravity;
        d.drag = c.drag;
        BodyId ball = world.createBody(d);
        // A second body with the same settings shows the drag on a moving body while the first
        // shows gravity from rest. They are 5 m apart, so they cannot touch in one step.
        BodyDesc m = d;
        m.position.x = 5.0f;
        BodyId mover = world.createBody(m);
        world.setVelocity(mover, {10.0f, 0.0f, 0.0f});
        world.step(kStep);
        EXPECT_NEAR(world.velocity(ball).y, c.vy, 1e-4f);
        EXPECT_NEAR(world.velocity(mover).x, c.vx, 1e-4f);
    }
}

TEST(PhysicsMotion, FrozenRotationKeepsACrateUprightWhenPushedOffCentre) {
    for (bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        PhysicsWorld world;
        addGround(world);
        BodyDesc d = bodyAt(BodyKind::Dynamic, {0.0f, 0.5f, 0.0f}, boxShape(glm::vec3(1.0f)));
        d.freezeRotation = glm::bvec3(frozen);
        BodyId crate = world.createBody(d);
        world.step(kStep);
        // Shoved sideways at the top edge: free, it tips over.
        world.addForceAtPosition(crate, {4.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, ForceMode::Impulse);
        // The largest tilt is kept, not the last one, because a free crate may rock back or roll
        // on to a face that looks upright again.
        float maxTilt = 0.0f;
        for (int i = 0; i < 60; ++i) {
            world.step(kStep);
            glm::vec3 up = world.getPose(crate).rotation * glm::vec3(0, 1, 0);
            // Rounding can push up.y slightly above 1, where acos returns NaN, hence the clamp.
            maxTilt = std::max(maxTilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)));
        }
        if (frozen) {
            EXPECT_LT(maxTilt, 1e-4f);
            // Freezing rotation must not stop the crate from sliding, so it still has to travel.
            EXPECT_GT(world.getPose(crate).position.x, 0.5f);
        } else {
            EXPECT_GT(maxTilt, 0.3f);
        }
    }
}

TEST(PhysicsMotion, FrozenPositionAxisStaysPut) {
    PhysicsWorld world;
    BodyDesc d = bodyAt(BodyKind::Dynamic, {1.0f, 5.0f, 2.0f}, sphereShape(0.5f));
    d.freezePosition = glm::bvec3(false, true, false);
    BodyId ball = world.createBody(d);
    // The upward part of this push and gravity both act on the frozen axis. The height must come
    // out exactly unchanged, while x moves 3 m/s * 0.2 s = 0.6 m.
    world.addForce(ball, {3.0f, 3.0f, 0.0f}, ForceMode::VelocityChange);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    Pose p = world.getPose(ball);
    EXPECT_EQ(p.position.y, 5.0f);
    EXPECT_NEAR(p.position.x, 1.0f + 3.0f * 10.0f * kStep, 1e-4f);
}

TEST(PhysicsMotion, MovedCollidersPushBodiesInTheirWay) {
    for (BodyKind kind : {BodyKind::Kinematic, BodyKind::Static}) {
        SCOPED_TRACE(kind == BodyKind::Kinematic ? "kinematic" : "static");
        PhysicsWorld world;
        addGround(world);
        BodyId crate = world.createBody(bodyAt(BodyKind::Dynamic, {2.0f, 0.5f, 0.0f}, boxShape(glm::vec3(1.0f))));
        BodyId pusher = world.createBody(bodyAt(kind, {0.0f, 0.5f, 0.0f}, boxShape({1.0f, 1.0f, 2.0f})));
        for (int i = 0; i < 150; ++i) world.step(kStep);
        // The crate sleeps before the pusher sets off, so the contact has to wake it.
        ASSERT_TRUE(world.isSleeping(crate));
        // 2 m/s along x for 1.5 s: the pusher ends at x = 3.
        for (int i = 1; i <= 75; ++i) {
            world.setPose(pusher, {0.04f * float(i), 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
            world.step(kStep);
        }
        // The velocity comes from the change of pose, 0.04 m in 0.02 s, and holds for a static
        // collider as well as a kinematic one.
        EXPECT_NEAR(world.velocity(pusher).x, 2.0f, 1e-3f);
        // Two touching boxes of 1 m have centres 1 m apart, so 0.95 allows 5 cm of overlap. With
        // the pusher at x = 3 the crate should be near 4.
        float gap = world.getPose(crate).position.x - world.getPose(pusher).position.x;
        EXPECT_GT(gap, 0.95f) << "the crate was pushed, not overlapped";
        EXPECT_GT(world.getPose(crate).position.x, 3.9f);
    }
}

TEST(PhysicsMotion, BallRestingOnAMovedPlatformFalls) {
    struct Case {
        const char* name;
        BodyKind kind;
        bool teleport;
    };
    for (Case c : {Case{"static jump", BodyKind::Static, true}, Case{"static move", BodyKind::Static, false},
                   Case{"kinematic move", BodyKind::Kinematic, false}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyId platform = world.createBody(bodyAt(c.kind, {0.0f, 2.0f, 0.0f}, boxShape({2.0f, 0.2f, 2.0f})));
        BodyId ball = addBall(world, {0.0f, 2.6f, 0.0f});
        for (int i = 0; i < 150; ++i) world.step(kStep);
        ASSERT_TRUE(world.isSleeping(ball));
        // The platform leaves in a single call and touches nothing afterwards. The sleeping ball
        // has to be woken by the loss of its support, for each kind of move.
        world.setPose(platform, {10.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0), c.teleport);
        for (int i = 0; i < 20; ++i) world.step(kStep);
        // In 20 steps the ball falls about 0.8 m, from 2.6 to about 1.8. One still asleep would
        // stay at 2.6.
        EXPECT_LT(world.getPose(ball).position.y, 2.0f);
    }
}

TEST(PhysicsMotion, TeleportedColliderDoesNotLaunchWhatItLandsBy) {
    PhysicsWorld world;
    addGround(world);
    BodyId crate = world.createBody(bodyAt(BodyKind::Dynamic, {2.0f, 0.5f, 0.0f}, boxShape(glm::vec3(1.0f))));
    BodyId wall = world.createBody(bodyAt(BodyKind::Kinematic, {-30.0f, 0.5f, 0.0f}, boxShape(glm::vec3(1.0f))));
    world.step(kStep);
    // Taken as motion, 31 m in one step would be 1550 m/s, and the crate would be hit at that
    // speed. The last argument marks a jump, so the wall's velocity stays zero. It lands with its
    // face against the crate's at x = 1.5.
    world.setPose(wall, {1.0f, 0.5f, 0.0f}, glm::quat(1, 0, 0, 0), true);
    world.step(kStep);
    EXPECT_EQ(world.velocity(wall), glm::vec3(0.0f));
    EXPECT_LT(std::abs(world.velocity(crate).x), 1.0f);
}

TEST(PhysicsMotion, ScaleAndOffsetShapesPlaceTheBodyOnItsShapes) {
    PhysicsWorld world;
    addGround(world);
    // A unit sphere scaled by 2 sitting 1 unit above the owner's origin: its centre is two
    // metres above the owner, so it rests with the owner a metre below the ground's top.
    BodyDesc d = bodyAt(BodyKind::Dynamic, {0.0f, 3.0f, 0.0f}, sphereShape(0.5f, false, {0.0f, 1.0f, 0.0f}));
    d.scale = glm::vec3(2.0f);
    BodyId ball = world.createBody(d);
    // The scale applies to the offset as well as the radius: 3 + 2 * 1 = 5.
    EXPECT_NEAR(world.worldCenterOfMass(ball).y, 5.0f, 1e-5f);
    for (int i = 0; i < 120; ++i) world.step(kStep);
    EXPECT_NEAR(world.getPose(ball).position.y, -1.0f, 0.02f);

    std::vector<ShapeDesc> smaller = {sphereShape(0.5f, false, {0.0f, 1.0f, 0.0f})};
    // At scale 1 the offset is 1 again, so the sphere's centre drops to y = 0 and the sphere is
    // half sunk in the ground. It has to be pushed up until the owner is at 0.5 - 1 = -0.5.
    world.setShapes(ball, smaller, glm::vec3(1.0f));
    for (int i = 0; i < 60; ++i) world.step(kStep);
    EXPECT_NEAR(world.getPose(ball).position.y, -0.5f, 0.02f);
}

TEST(PhysicsMotion, KinematicBodyIgnoresForcesAndGravity) {
    PhysicsWorld world;
    BodyId k = world.createBody(bodyAt(BodyKind::Kinematic, {0.0f, 4.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
    world.addForce(k, {0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    world.setVelocity(k, {1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10; ++i) world.step(kStep);
    // Exact comparison: neither the impulse nor the velocity set above may move a kinematic body,
    // even slightly.
    EXPECT_EQ(world.getPose(k).position, glm::vec3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(world.velocity(k), glm::vec3(0.0f));
}

TEST(PhysicsMotion, NotANumberInputsAreIgnored) {
    PhysicsWorld world;
    addGround(world);
    BodyId ball = addBall(world, {0.0f, 0.5f, 0.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each of the next four calls carries a NaN in a different input. One that got through would
    // spread into the pose, and since comparisons with NaN fail, the height check below would
    // catch it.
    world.setPose(ball, {nan, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    world.setPose(ball, {0.0f, 1.0f, 0.0f}, glm::quat(nan, 0, 0, 0));
    world.addForce(ball, {0.0f, nan, 0.0f}, ForceMode::Impulse);
    world.setVelocity(ball, glm::vec3(nan));
    for (int i = 0; i < 30; ++i) world.step(kStep);
    EXPECT_NEAR(world.getPose(ball).position.y, 0.5f, 0.02f);
    // The ground's id was not kept, so the literal 1 stands for it as the first body made in this
    // world.
    EXPECT_EQ(kindsBetween(world.events(), 1, ball), std::vector<ContactKind>{ContactKind::CollisionStay});
}

TEST(PhysicsMotion, ExplosionPushesAwayAndFadesWithDistance) {
    PhysicsWorld world;
    BodyDesc d = bodyAt(BodyKind::Dynamic, {2.0f, 0.0f, 0.0f}, sphereShape(0.5f));
    d.useGravity = false;
    BodyId near = world.createBody(d);
    d.position = {6.0f, 0.0f, 0.0f};
    BodyId far = world.createBody(d);
    d.position = {-20.0f, 0.0f, 0.0f};
    BodyId outside = world.createBody(d);
    // The blast is at the origin with radius 8. An impulse changes the velocity at once, so the
    // results can be read without a step.
    for (BodyId id : {near, far, outside})
        world.addExplosionForce(id, 10.0f, glm::vec3(0.0f), 8.0f, 0.0f, ForceMode::Impulse);
    // The push falls off in a straight line with the distance to the body's centre, not its
    // surface: 7.5 at 2 m, 2.5 at 6 m. At 20 m the body is beyond the radius and must get exactly
    // nothing, not a negative pull.
    EXPECT_NEAR(world.velocity(near).x, 10.0f * (1.0f - 2.0f / 8.0f), 1e-4f);
    EXPECT_NEAR(world.velocity(far).x, 10.0f * (1.0f - 6.0f / 8.0f), 1e-4f);
    EXPECT_EQ(world.velocity(outside), glm::vec3(0.0f));
}

}  // namespace
}  // namespace eng::phystest
