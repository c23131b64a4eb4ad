// Ray casts and sphere overlaps: nearest hit, layer masks, triggers, compound shapes and
// bodies that moved during the last step.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace eng::phystest {
namespace {

// Along +x from the origin: a trigger at x = 2, a crate on layer 0 at x = 5 and a wall on
// layer 3 at x = 10, each a unit cube.
class PhysicsRaycast : public ::testing::Test {
protected:
    // Each test gets its own world with the three bodies already placed and one step behind them,
    // so no test below has to step before it queries.
    void SetUp() override {
        zone = world.createBody(bodyAt(BodyKind::Static, {2.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f), true)));
        BodyDesc c = bodyAt(BodyKind::Static, {5.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f)));
        // The tag serves as an address: queries hand the pointer back and the test compares it, so
        // the int's value is never read.
        c.user = &crateTag;
        crate = world.createBody(c);
        BodyDesc w = bodyAt(BodyKind::Static, {10.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f)));
        // Layer 3 is matched by mask bit 1u << 3, which is 8.
        w.layer = 3;
        wall = world.createBody(w);
        world.step(kStep);
    }

    PhysicsWorld world;
    int crateTag = 0;
    BodyId zone = kNoBody, crate = kNoBody, wall = kNoBody;
};

TEST_F(PhysicsRaycast, HitsTheNearestShapeTheMaskAndTriggerFlagAllow) {
    struct Case {
        const char* name;
        float maxDistance;
        std::uint32_t mask;
        bool triggers;
        // It points at a fixture member, so the rows can name a body while null stays free to mean
        // a miss.
        BodyId* expected;  // null: no hit
        float distance;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The expected distances are near faces, not centres: a unit cube at x = 5 starts at 5 - 0.5 =
    // 4.5, the trigger at 1.5 and the wall at 9.5.
    for (const Case& c : {Case{"nearest solid", inf, kAllLayers, false, &crate, 4.5f},
                          Case{"triggers asked for", inf, kAllLayers, true, &zone, 1.5f},
                          Case{"layer 0 masked out", inf, ~1u, false, &wall, 9.5f},
                          Case{"only layer 3", inf, 1u << 3, true, &wall, 9.5f},
                          Case{"too short", 4.0f, kAllLayers, false, nullptr, 0.0f},
                          Case{"just long enough", 4.6f, kAllLayers, false, &crate, 4.5f},
                          Case{"nothing on the mask", inf, 1u << 7, true, nullptr, 0.0f}}) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose. Distances must still come out in world units:
        // were the limit a multiple of the direction, the 4.0 row would reach x = 8 and hit the
        // crate.
        RaycastHit hit = world.raycast(glm::vec3(0.0f), {2.0f, 0.0f, 0.0f}, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.hit, c.expected != nullptr);
        // After a miss the remaining fields of the hit have no expected value, so they are not
        // compared.
        if (!c.expected) continue;
        EXPECT_EQ(hit.body, *c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The ray starts at the origin and runs along x, so the x of the hit point equals the
        // distance.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        EXPECT_EQ(hit.shape, 0);
    }
    // Called with the default arguments, the ray passes the trigger at x = 2 and reports the
    // crate's own user pointer.
    EXPECT_EQ(world.raycast(glm::vec3(0.0f), {1, 0, 0}).user, &crateTag);
}

TEST_F(PhysicsRaycast, RaycastAllListsEveryShapeNearestFirst) {
    std::vector<RaycastHit> hits = world.raycastAll(glm::vec3(0.0f), {1, 0, 0}, 100.0f, kAllLayers, true);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].body, zone);
    EXPECT_EQ(hits[1].body, crate);
    EXPECT_EQ(hits[2].body, wall);
    // All three bodies lie on the +x side, so a ray the other way must return an empty list.
    EXPECT_TRUE(world.raycastAll(glm::vec3(0.0f), {-1, 0, 0}).empty());
}

TEST_F(PhysicsRaycast, DisabledAndDestroyedBodiesAreNotHit) {
    // No step runs between these changes and the ray casts, so a body has to leave and rejoin the
    // queries at once.
    world.setEnabled(crate, false);
    EXPECT_EQ(world.raycast(glm::vec3(0.0f), {1, 0, 0}).body, wall);
    world.setEnabled(crate, true);
    EXPECT_EQ(world.raycast(glm::vec3(0.0f), {1, 0, 0}).body, crate);
    world.destroyBody(crate);
    EXPECT_EQ(world.raycast(glm::vec3(0.0f), {1, 0, 0}).body, wall);
}

TEST(PhysicsQueries, RayFindsTheShapeOfACompoundItHits) {
    PhysicsWorld world;
    int head = 0, tail = 0;
    BodyDesc d;
    d.kind = BodyKind::Static;
    // The box covers y from -0.5 to 0.5 and the sphere y from 2.5 to 3.5, so a ray at y = 3 or y =
    // 0 can meet just one of them.
    d.shapes = {boxShape(glm::vec3(1.0f), false, {0.0f, 0.0f, 0.0f}), sphereShape(0.5f, false, {0.0f, 3.0f, 0.0f})};
    // These are pointers of the single shapes, reported as shapeUser and apart from the body's
    // user. They are set before createBody receives the description.
    d.shapes[0].user = &tail;
    d.shapes[1].user = &head;
    BodyId body = world.createBody(d);
    RaycastHit hit = world.raycast({-5.0f, 3.0f, 0.0f}, {1, 0, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.body, body);
    // The index is the shape's position in the shapes list, here the sphere in second place.
    EXPECT_EQ(hit.shape, 1);
    EXPECT_EQ(hit.shapeUser, &head);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    hit = world.raycast({-5.0f, 0.0f, 0.0f}, {1, 0, 0});
    EXPECT_EQ(hit.shapeUser, &tail);
}

TEST(PhysicsQueries, RaySeesWhereAFallingBodyIsNow) {
    PhysicsWorld world;
    BodyId ball = addBall(world, {0.0f, 30.0f, 0.0f});
    // After 1.6 s it falls about 0.3 m per step, far more than the broadphase's slack.
    for (int i = 0; i < 80; ++i) world.step(kStep);
    // The height is read after the last step, so the ray below is aimed at the current pose and
    // not at a computed one.
    float y = world.getPose(ball).position.y;
    ASSERT_LT(y, 20.0f);
    // Across the lower part of the ball, below where it was at the start of the step.
    RaycastHit hit = world.raycast({-5.0f, y - 0.4f, 0.0f}, {1, 0, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.body, ball);
    // The ray passes 0.4 below the centre of a ball of radius 0.5, so it enters at x = -sqrt(0.25
    // - 0.16) = -0.3.
    EXPECT_NEAR(hit.point.x, -0.3f, 0.01f);
}

TEST(PhysicsQueries, RayAgainstAMovedStaticColliderAfterTeleport) {
    PhysicsWorld world;
    BodyId wall = world.createBody(bodyAt(BodyKind::Static, {5.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
    world.step(kStep);
    world.setPose(wall, {0.0f, 0.0f, 8.0f}, glm::quat(1, 0, 0, 0), true);
    // No step follows the teleport: the old place at x = 5 must already be empty and the new one
    // at z = 8 already hit.
    EXPECT_FALSE(world.raycast(glm::vec3(0.0f), {1, 0, 0}).hit);
    EXPECT_EQ(world.raycast(glm::vec3(0.0f), {0, 0, 1}).body, wall);
}

TEST(PhysicsQueries, OverlapSphereFindsTouchingShapes) {
    PhysicsWorld world;
    // The near face is at x = 0.5, inside the query radius of 1. The two spheres below reach to
    // 1.2 - 0.5 = 0.7 from the origin.
    BodyId a = world.createBody(bodyAt(BodyKind::Static, {1.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f))));
    BodyDesc bd = bodyAt(BodyKind::Dynamic, {0.0f, 0.0f, 1.2f}, sphereShape(0.5f));
    bd.useGravity = false;
    BodyId b = world.createBody(bd);
    BodyId zone = world.createBody(bodyAt(BodyKind::Static, {-1.2f, 0.0f, 0.0f}, sphereShape(0.5f, true)));
    // This box starts 4.5 away, so its id is not kept: it must not turn up in a result.
    world.createBody(bodyAt(BodyKind::Static, {5.0f, 0.0f, 0.0f}, boxShape(glm::vec3(1.0f))));

    // Keeps the order and any repeats of the hits, so the comparisons below also require creation
    // order and one entry per body.
    auto ids = [](const std::vector<OverlapHit>& hits) {
        std::vector<BodyId> out;
        for (const OverlapHit& h : hits) out.push_back(h.body);
        return out;
    };
    EXPECT_EQ(ids(world.overlapSphere(glm::vec3(0.0f), 1.0f)), (std::vector<BodyId>{a, b}));
    EXPECT_EQ(ids(world.overlapSphere(glm::vec3(0.0f), 1.0f, kAllLayers, true)), (std::vector<BodyId>{a, b, zone}));
    // The nearest surface is 0.5 away, so a radius of 0.2 touches nothing.
    EXPECT_TRUE(world.overlapSphere(glm::vec3(0.0f), 0.2f).empty());
}

}  // namespace
}  // namespace eng::phystest
