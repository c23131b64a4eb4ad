// Collision and trigger events: when they start, go on and end, which pairs report at all,
// and what happens to pairs whose bodies change or go away.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace eng::phystest {
namespace {

using K = ContactKind;

TEST(PhysicsContacts, BallLandingOnGroundEntersOnceThenStaysEveryStepThenExits) {
    PhysicsWorld world;
    int groundTag = 0, ballTag = 0;
    BodyId ground = addGround(world, &groundTag);
    // The centre starts at 2 and rests at 0.5, hence the 1.5 m fall used for the impact speed.
    BodyId ball = addBall(world, {0.0f, 2.0f, 0.0f}, 0.5f, &ballTag);

    int enterStep = -1;
    for (int i = 0; i < 250; ++i) {
        world.step(kStep);
        std::vector<K> kinds = kindsBetween(world.events(), ground, ball);
        if (enterStep < 0) {
            // Steps before the landing have no event for the pair. The first step that has one
            // must hold a single enter, and from then on each step must hold a single stay.
            if (kinds.empty()) continue;
            ASSERT_EQ(kinds, std::vector<K>{K::CollisionEnter}) << "step " << i;
            enterStep = i;
            // The pair is the only one in this world, so index 0 is its event. Signs depend on the
            // ground being A: a ball falling at -5.42 m/s gives a relative velocity of about
            // +5.42, A's velocity minus B's.
            const ContactEvent& e = world.events()[0];
            EXPECT_EQ(e.bodyA, ground);
            EXPECT_EQ(e.bodyB, ball);
            EXPECT_EQ(e.userA, &groundTag);
            EXPECT_EQ(e.userB, &ballTag);
            EXPECT_EQ(e.shapeA, 0);
            EXPECT_EQ(e.shapeB, 0);
            // Impact speed after falling 1.5 m; normal from the ball (B) into the ground (A).
            EXPECT_NEAR(e.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.3f);
            EXPECT_NEAR(e.normal.y, -1.0f, 1e-3f);
            EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
        } else {
            ASSERT_EQ(kinds, std::vector<K>{K::CollisionStay}) << "step " << i;
        }
    }
    // Without this check a ball that never landed would pass the loop, since each empty step is
    // just skipped.
    ASSERT_GE(enterStep, 0);
    EXPECT_TRUE(world.isSleeping(ball)) << "resting contacts must keep reporting while asleep";
    EXPECT_NEAR(world.getPose(ball).position.y, 0.5f, 0.02f);

    // Lifts the sleeping ball 4.5 m clear of the ground. The exit belongs to the next step, and
    // the step after it must be silent.
    world.setPose(ball, {0.0f, 5.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    world.step(kStep);
    EXPECT_EQ(kindsBetween(world.events(), ground, ball), std::vector<K>{K::CollisionExit});
    world.step(kStep);
    EXPECT_TRUE(world.events().empty());
}

// More resting contacts than a town keeps room for up front: every ball still lands, rests
// on the ground and reports its contact.
TEST(PhysicsContacts, EveryOneOfManyBallsLandsAndReportsItsContact) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    // Centres are 1 m apart and the radius is 0.45, so neighbours keep a 0.1 m gap and each ball
    // can touch only the ground.
    std::vector<BodyId> balls;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) balls.push_back(addBall(world, {-9.5f + x, 0.6f, -9.5f + z}, 0.45f));
    // Counts the steps in which a ball has an event with the ground. The 0.15 m drop takes about 9
    // steps, so asking for more than 50 of 60 leaves almost no room for a contact that drops out.
    std::vector<int> stays(balls.size(), 0);
    for (int i = 0; i < 60; ++i) {
        world.step(kStep);
        for (size_t b = 0; b < balls.size(); ++b)
            if (!kindsBetween(world.events(), ground, balls[b]).empty()) ++stays[b];
    }
    for (size_t b = 0; b < balls.size(); ++b) {
        EXPECT_GT(stays[b], 50) << "ball " << b;
        EXPECT_NEAR(world.getPose(balls[b]).position.y, 0.45f, 0.02f) << "ball " << b;
    }
}

TEST(PhysicsContacts, BallFallingThroughTriggerEntersOnceExitsOnceAndIsNotSlowed) {
    PhysicsWorld world;
    // The trigger box covers y from 4 to 6. The ball has left it once its centre is below 3.5, so
    // running the loop down to y = 1 makes sure the exit is seen.
    BodyId zone = world.createBody(bodyAt(BodyKind::Static, {0.0f, 5.0f, 0.0f}, boxShape({2.0f, 2.0f, 2.0f}, true)));
    BodyId ball = addBall(world, {0.0f, 10.0f, 0.0f});

    std::vector<K> seen;
    int steps = 0;
    // The 9 m fall takes about 68 steps. The limit of 200 only ends the loop if something holds
    // the ball up.
    while (world.getPose(ball).position.y > 1.0f && steps < 200) {
        world.step(kStep);
        ++steps;
        // Repeats of the same kind are folded into one entry, so many stays count once, while a
        // second enter after an exit would still show up as an extra entry.
        for (K k : kindsBetween(world.events(), zone, ball))
            if (seen.empty() || seen.back() != k) seen.push_back(k);
    }
    EXPECT_EQ(seen, (std::vector<K>{K::TriggerEnter, K::TriggerStay, K::TriggerExit}));
    // Free fall with nothing in the way: v = g * t after `steps` steps.
    EXPECT_NEAR(world.velocity(ball).y, -9.81f * kStep * float(steps), 1e-3f);
}

TEST(PhysicsContacts, TriggerOnlyRigidbodyFallsThroughGroundReportingATrigger) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    // The body's single shape is a trigger, so the ground gets reports about it but nothing pushes
    // back.
    BodyId ghost = world.createBody(bodyAt(BodyKind::Dynamic, {0.0f, 1.0f, 0.0f}, sphereShape(0.5f, true)));
    std::vector<K> seen;
    // In 40 steps, or 0.8 s, the ball falls about 3.1 m, from y = 1 to about -2.1.
    for (int i = 0; i < 40; ++i) {
        world.step(kStep);
        for (K k : kindsBetween(world.events(), ground, ghost))
            if (seen.empty() || seen.back() != k) seen.push_back(k);
    }
    EXPECT_LT(world.getPose(ghost).position.y, -1.0f);
    EXPECT_EQ(seen, (std::vector<K>{K::TriggerEnter, K::TriggerStay, K::TriggerExit}));
}

// Two overlapping bodies of the given kinds: which event opens the pair, if any.
struct PairCase {
    const char* name;
    BodyKind first;
    bool firstTrigger;
    BodyKind second;
    bool secondTrigger;
    // When false, the pair must stay silent, and expected is not read.
    bool reports;
    K expected;
};

class PhysicsPairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PhysicsPairRules, FirstStepEventFollowsTheKinds) {
    const PairCase& c = GetParam();
    PhysicsWorld world;
    BodyDesc a = bodyAt(c.first, {0.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f), c.firstTrigger));
    // Both boxes are 1 m wide and their centres are 0.9 m apart, so they overlap by 0.1 m from the
    // start and the first step already has to decide whether the pair reports.
    BodyDesc b = bodyAt(c.second, {0.9f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f), c.secondTrigger));
    // Gravity is off so that dynamic bodies do not fall out of the overlap between the two steps.
    a.useGravity = b.useGravity = false;
    BodyId ia = world.createBody(a);
    BodyId ib = world.createBody(b);
    world.step(kStep);
    std::vector<K> kinds = kindsBetween(world.events(), ia, ib);
    if (c.reports) {
        EXPECT_EQ(kinds, std::vector<K>{c.expected});
    } else {
        EXPECT_TRUE(kinds.empty());
    }
    // A second step checks that the answer lasts: a reporting pair still gives exactly one event
    // and a silent pair does not speak up late.
    world.step(kStep);
    EXPECT_EQ(kindsBetween(world.events(), ia, ib).size(), c.reports ? 1u : 0u);
}

// The rows follow two rules. A pair of solid shapes reports only if at least one body is dynamic.
// A pair with a trigger reports as soon as one body is not static, so kinematic against a static
// trigger counts, but static against a static trigger does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsPairRules,
    ::testing::Values(
        PairCase{"StaticStatic", BodyKind::Static, false, BodyKind::Static, false, false, {}},
        PairCase{"StaticTriggerStatic", BodyKind::Static, true, BodyKind::Static, false, false, {}},
        PairCase{"StaticDynamic", BodyKind::Static, false, BodyKind::Dynamic, false, true, K::CollisionEnter},
        PairCase{"StaticTriggerDynamic", BodyKind::Static, true, BodyKind::Dynamic, false, true, K::TriggerEnter},
        PairCase{"KinematicDynamic", BodyKind::Kinematic, false, BodyKind::Dynamic, false, true, K::CollisionEnter},
        PairCase{"DynamicDynamic", BodyKind::Dynamic, false, BodyKind::Dynamic, false, true, K::CollisionEnter},
        PairCase{"KinematicStatic", BodyKind::Kinematic, false, BodyKind::Static, false, false, {}},
        PairCase{"KinematicStaticTrigger", BodyKind::Kinematic, false, BodyKind::Static, true, true, K::TriggerEnter},
        PairCase{"KinematicKinematic", BodyKind::Kinematic, false, BodyKind::Kinematic, false, false, {}},
        PairCase{"KinematicTriggerKinematic", BodyKind::Kinematic, true, BodyKind::Kinematic, false, true,
                 K::TriggerEnter},
        PairCase{"TriggerTriggerDynamic", BodyKind::Static, true, BodyKind::Dynamic, true, true, K::TriggerEnter}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsContacts, StaticColliderMovedIntoRestingBallReportsEnter) {
    // Both ways of moving a collider must give the same enter, whether the wall counts as moving
    // or as simply placed.
    for (bool teleport : {false, true}) {
        SCOPED_TRACE(teleport ? "teleport" : "moved");
        PhysicsWorld world;
        BodyDesc ballDesc = bodyAt(BodyKind::Dynamic, {0.0f, 0.0f, 0.0f}, sphereShape(0.5f));
        ballDesc.useGravity = false;
        BodyId ball = world.createBody(ballDesc);
        BodyId wall = world.createBody(bodyAt(BodyKind::Static, {3.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
        // Three seconds without gravity or contact put the ball to sleep. The enter below
        // therefore has to come from a pair in which the ball is asleep and the other body is
        // static.
        for (int i = 0; i < 150; ++i) world.step(kStep);
        ASSERT_TRUE(world.isSleeping(ball));
        ASSERT_TRUE(world.events().empty());

        // The wall's near face goes to x = 0.4 while the ball reaches to 0.5, an overlap of 0.1 m.
        world.setPose(wall, {0.9f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), teleport);
        world.step(kStep);
        EXPECT_EQ(kindsBetween(world.events(), ball, wall), std::vector<K>{K::CollisionEnter});
        // Exact comparison: resolving the overlap may move the ball but must leave the static wall
        // where it was put.
        EXPECT_EQ(world.getPose(wall).position.x, 0.9f);
    }
}

TEST(PhysicsContacts, ColliderMovedIntoRestingBallMeetsItAtItsOwnSpeed) {
    for (BodyKind kind : {BodyKind::Static, BodyKind::Kinematic}) {
        SCOPED_TRACE(kind == BodyKind::Static ? "static" : "kinematic");
        PhysicsWorld world;
        BodyDesc ballDesc = bodyAt(BodyKind::Dynamic, {0.0f, 0.0f, 0.0f}, sphereShape(0.5f));
        ballDesc.useGravity = false;
        BodyId ball = world.createBody(ballDesc);
        BodyId wall = world.createBody(bodyAt(kind, {3.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
        for (int i = 0; i < 150; ++i) world.step(kStep);
        ASSERT_TRUE(world.isSleeping(ball));
        ASSERT_TRUE(world.isSleeping(wall));
        // 5 m/s towards the ball, after resting as long as the ball.
        std::vector<ContactEvent> enters;
        // At 0.1 m per step of 0.02 s the wall does 5 m/s. Its face meets the ball when its centre
        // is at x = 1, around i = 20, so 40 steps are ample. The loop ends with the first step
        // that reports an enter.
        for (int i = 1; i <= 40 && enters.empty(); ++i) {
            world.setPose(wall, {3.0f - 0.1f * float(i), 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
            world.step(kStep);
            for (const ContactEvent& e : world.events())
                if (e.kind == K::CollisionEnter) enters.push_back(e);
        }
        ASSERT_EQ(enters.size(), 1u);
        // The sign depends on which body is reported as A, so only the size is compared.
        EXPECT_NEAR(std::abs(enters[0].relativeVelocity.x), 5.0f, 0.1f);
    }
}

TEST(PhysicsContacts, DestroyingABodyInContactLeavesNoEventAndWakesWhatRestedOnIt) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    // The shelf's top is at y = 2.1, so the ball placed at 2.7 settles at 2.6.
    BodyId shelf = world.createBody(bodyAt(BodyKind::Static, {0.0f, 2.0f, 0.0f}, boxShape({2.0f, 0.2f, 2.0f})));
    BodyId onShelf = addBall(world, {0.0f, 2.7f, 0.0f});
    BodyId onGround = addBall(world, {5.0f, 0.5f, 0.0f});
    // The trigger surrounds the ball on the ground, so destroying that ball ends a solid pair and
    // a trigger pair at the same time.
    BodyId zone = world.createBody(bodyAt(BodyKind::Static, {5.0f, 0.5f, 0.0f}, boxShape(glm::vec3(2.0f), true)));
    for (int i = 0; i < 150; ++i) world.step(kStep);
    // These checks make sure the pairs exist and the upper ball sleeps before anything is
    // destroyed. Otherwise the silence and the waking tested below would prove nothing.
    ASSERT_EQ(kindsBetween(world.events(), shelf, onShelf), std::vector<K>{K::CollisionStay});
    ASSERT_EQ(kindsBetween(world.events(), zone, onGround), std::vector<K>{K::TriggerStay});
    ASSERT_TRUE(world.isSleeping(onShelf));

    // Nothing else touches the sleeping ball, so destroying the shelf has to wake it, or it would
    // hang in the air.
    world.destroyBody(shelf);
    world.destroyBody(onGround);
    EXPECT_FALSE(world.exists(shelf));
    // Falling the 2.1 m to the ground takes about 0.65 s of these 2 s, which leaves time to come
    // to rest. An exit naming a destroyed body would fail in the step that reports it.
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
        EXPECT_FALSE(mentions(world.events(), shelf)) << "step " << i;
        EXPECT_FALSE(mentions(world.events(), onGround)) << "step " << i;
    }
    // The ball that rested on the shelf fell to the ground.
    EXPECT_NEAR(world.getPose(onShelf).position.y, 0.5f, 0.05f);
    EXPECT_EQ(kindsBetween(world.events(), ground, onShelf), std::vector<K>{K::CollisionStay});

    // Calls naming a body that is gone are ignored.
    world.setPose(shelf, glm::vec3(1.0f), glm::quat(1, 0, 0, 0));
    world.addForce(shelf, glm::vec3(1.0f));
    world.destroyBody(shelf);
    EXPECT_EQ(world.velocity(shelf), glm::vec3(0.0f));
    // Five bodies were made and two destroyed. Destroying the shelf a second time must not lower
    // the count again.
    EXPECT_EQ(world.bodyCount(), 3u);
}

TEST(PhysicsContacts, StaticToDynamicToStaticAtRunTime) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    // A crate standing on the ground with no rigidbody, and one hanging in the air.
    BodyId crate = world.createBody(bodyAt(BodyKind::Static, {0.0f, 0.5f, 0.0f}, boxShape(glm::vec3(1.0f))));
    BodyId hanging = world.createBody(bodyAt(BodyKind::Static, {4.0f, 3.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
    for (int i = 0; i < 10; ++i) {
        world.step(kStep);
        // The crate touches the ground all along, but both are static, so the pair stays silent.
        EXPECT_TRUE(world.events().empty());
    }
    EXPECT_EQ(world.getPose(hanging).position.y, 3.0f);

    // The crate does not move here. The change of kind alone turns a silent touch into a reporting
    // pair, which is why the next step gives an enter and not a stay.
    world.setKind(crate, BodyKind::Dynamic, 2.0f);
    world.setKind(hanging, BodyKind::Dynamic, 1.0f);
    EXPECT_EQ(world.kind(crate), BodyKind::Dynamic);
    EXPECT_EQ(world.mass(crate), 2.0f);
    world.step(kStep);
    EXPECT_EQ(kindsBetween(world.events(), ground, crate), std::vector<K>{K::CollisionEnter});
    // With the step above, the hanging crate falls for 21 steps, or 0.42 s, which takes it from y
    // = 3 to about 2.1.
    for (int i = 0; i < 20; ++i) world.step(kStep);
    float fallen = world.getPose(hanging).position.y;
    EXPECT_LT(fallen, 2.5f);
    EXPECT_NEAR(world.getPose(crate).position.y, 0.5f, 0.02f);

    world.setKind(crate, BodyKind::Static, 0.0f);
    world.setKind(hanging, BodyKind::Static, 0.0f);
    // Unlike destroying a body, changing its kind ends the contact with an exit, since both bodies
    // still exist.
    world.step(kStep);
    // A collider without a rigidbody meets the static ground no more.
    EXPECT_EQ(kindsBetween(world.events(), ground, crate), std::vector<K>{K::CollisionExit});
    for (int i = 0; i < 20; ++i) world.step(kStep);
    // Exact comparison: the speed gained in the fall must be dropped with the change, or the now
    // static crate would drift on.
    EXPECT_EQ(world.getPose(hanging).position.y, fallen);
    EXPECT_EQ(world.velocity(hanging), glm::vec3(0.0f));
    EXPECT_TRUE(world.events().empty());
}

TEST(PhysicsContacts, LayerMatrixDecidesWhetherTheBallLands) {
    struct Case {
        bool collide;
        bool lands;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.collide ? "layers collide" : "layers apart");
        PhysicsWorld world;
        BodyId ground = addGround(world);
        BodyDesc d = bodyAt(BodyKind::Dynamic, {0.0f, 1.0f, 0.0f}, sphereShape(0.5f));
        d.layer = 8;
        BodyId ball = world.createBody(d);
        // Set after both bodies exist, so the matrix has to apply to bodies already in the world.
        world.setLayerCollision(0, 8, c.collide);
        // Set as (0, 8) and read as (8, 0): the matrix is symmetric. The next check makes sure an
        // unrelated pair of layers is left alone.
        EXPECT_EQ(world.layersCollide(8, 0), c.collide);
        EXPECT_TRUE(world.layersCollide(0, 7));
        bool anyEvent = false;
        for (int i = 0; i < 60; ++i) {
            world.step(kStep);
            anyEvent = anyEvent || !kindsBetween(world.events(), ground, ball).empty();
        }
        EXPECT_EQ(anyEvent, c.lands);
        // A landed ball rests at 0.5. One that passes the ground has fallen almost 6 m after 60
        // steps, so 0.4 separates the two cases clearly.
        EXPECT_EQ(world.getPose(ball).position.y > 0.4f, c.lands);
    }
}

TEST(PhysicsContacts, TurningLayersApartAtRunTimeEndsTheContact) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    BodyId ball = addBall(world, {0.0f, 0.5f, 0.0f});
    world.setLayer(ball, 3);
    for (int i = 0; i < 120; ++i) world.step(kStep);
    ASSERT_EQ(kindsBetween(world.events(), ground, ball), std::vector<K>{K::CollisionStay});
    // The contact is long settled when the matrix changes. The pair has to end with an exit, and
    // the ball must start to move again even if it had gone to sleep.
    world.setLayerCollision(3, 0, false);
    world.step(kStep);
    EXPECT_EQ(kindsBetween(world.events(), ground, ball), std::vector<K>{K::CollisionExit});
    // Free fall for 0.6 s covers about 1.8 m, so the ball's centre ends well below the ground's
    // top.
    for (int i = 0; i < 30; ++i) world.step(kStep);
    EXPECT_LT(world.getPose(ball).position.y, 0.0f);
}

TEST(PhysicsContacts, CompoundShapesReportPerShapeAndKeepContactsAcrossReshaping) {
    PhysicsWorld world;
    BodyId ground = addGround(world);
    int leftFoot = 0, rightFoot = 0;
    BodyDesc d;
    d.kind = BodyKind::Dynamic;
    d.position = {0.0f, 0.5f, 0.0f};
    // The two spheres sit 1 m to either side of the origin at the same height, so both touch the
    // ground from the start and each makes its own pair with it.
    d.shapes = {sphereShape(0.5f, false, {-1.0f, 0.0f, 0.0f}), sphereShape(0.5f, false, {1.0f, 0.0f, 0.0f})};
    d.shapes[0].user = &leftFoot;
    d.shapes[1].user = &rightFoot;
    BodyId body = world.createBody(d);
    for (int i = 0; i < 20; ++i) world.step(kStep);
    std::vector<void*> feet;
    for (const ContactEvent& e : world.events()) {
        EXPECT_EQ(e.kind, K::CollisionStay);
        EXPECT_EQ(e.bodyB, body);
        // The user pointer must match the shape index in the same event, or a listener would
        // credit the contact to the wrong foot.
        EXPECT_EQ(e.shapeUserB, e.shapeB == 0 ? &leftFoot : &rightFoot);
        feet.push_back(e.shapeUserB);
    }
    // Checks order as well as content: one event per foot, lower shape index first.
    EXPECT_EQ(feet, (std::vector<void*>{&leftFoot, &rightFoot}));

    // Dropping the left foot: its pair goes silently, the right foot's contact goes on even
    // though its index changed.
    std::vector<ShapeDesc> right = {d.shapes[1]};
    // The new list holds a copy of the right foot's description, including its user pointer. That
    // shape has index 0 from now on.
    world.setShapes(body, right, glm::vec3(1.0f));
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].kind, K::CollisionStay);
    EXPECT_EQ(world.events()[0].shapeB, 0);
    EXPECT_EQ(world.events()[0].shapeUserB, &rightFoot);
    EXPECT_EQ(world.events()[0].bodyA, ground);
}

TEST(PhysicsContacts, SameInputsGiveTheSameRun) {
    // Each call builds its own world, so nothing carries over from the first run to the second.
    auto run = [] {
        PhysicsWorld world;
        addGround(world);
        std::vector<BodyId> ids;
        for (int i = 0; i < 30; ++i) {
            // Spreads the bodies over five columns in x and three in z, each 0.6 m higher than the
            // last, so they pile up and knock into each other. For i = 7 this gives (0, 5.2, 0.4),
            // and odd numbers are boxes.
            glm::vec3 p(float(i % 5) * 0.7f - 1.4f, 1.0f + float(i) * 0.6f, float(i % 3) * 0.4f);
            BodyDesc d = i % 2 ? bodyAt(BodyKind::Dynamic, p, boxShape({0.8f, 0.5f, 0.6f}))
                               : bodyAt(BodyKind::Dynamic, p, sphereShape(0.35f));
            ids.push_back(world.createBody(d));
        }
        std::vector<float> trace;
        for (int s = 0; s < 200; ++s) {
            world.step(kStep);
            // Events are written in the order the world reports them, so a changed order fails the
            // comparison even if the set of events is the same.
            for (const ContactEvent& e : world.events())
                trace.insert(trace.end(),
                             {float(e.kind), float(e.bodyA), float(e.bodyB), e.point.x, e.point.y, e.point.z});
        }
        for (BodyId id : ids) {
            Pose p = world.getPose(id);
            trace.insert(trace.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                                       p.rotation.y, p.rotation.z});
        }
        return trace;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    // The final poses alone give 30 * 7 = 210 numbers. More than that proves that contacts were
    // recorded too, so the comparison covers events as well as resting places.
    ASSERT_GT(first.size(), 30u * 7u);
    // Compared without tolerance: a difference in a single number means the run is not repeatable.
    EXPECT_EQ(first, second);
}

TEST(PhysicsContacts, RestingPileFallsAsleep) {
    PhysicsWorld world;
    addGround(world);
    // A grid of 10 by 10 balls, 1 m apart with radius 0.45, so they do not touch each other. They
    // start 0.05 m above their resting height.
    std::vector<BodyId> balls;
    for (int i = 0; i < 100; ++i)
        balls.push_back(addBall(world, {float(i % 10) - 4.5f, 0.5f, float(i / 10) - 4.5f}, 0.45f));
    for (int i = 0; i < 150; ++i) world.step(kStep);
    int sleeping = 0;
    for (BodyId b : balls) sleeping += world.isSleeping(b) ? 1 : 0;
    EXPECT_EQ(sleeping, 100);
    // One event per ball: sleeping contacts still report, and no ball has a pair with a neighbour.
    EXPECT_EQ(world.events().size(), 100u);
}

}  // namespace
}  // namespace eng::phystest
