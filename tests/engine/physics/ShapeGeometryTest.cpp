// Shape scaling rules and the mass properties worked out from shapes.
#include <gtest/gtest.h>

#include "engine/physics/ShapeGeometry.h"

namespace eng {
namespace {

// Fills in the dimensions of all kinds, whichever is asked for, so a rule that reads a field of
// another kind gives a wrong number. The centre is off the origin so that its scaling shows too.
ShapeDesc shape(ShapeKind kind, int direction = 1) {
    ShapeDesc s;
    s.kind = kind;
    s.size = {1.0f, 2.0f, 3.0f};
    s.radius = 0.5f;
    s.height = 3.0f;
    s.direction = direction;
    s.center = {1.0f, 1.0f, 1.0f};
    return s;
}

TEST(ShapeGeometry, ScaleFollowsEachShapeKindsRule) {
    struct Case {
        const char* name;
        ShapeDesc desc;
        glm::vec3 scale;
        // Compared for boxes alone; the other rows carry a filler here.
        glm::vec3 halfExtents;
        float radius;
        // For capsules: the scaled height less the two end caps. Upright with scale (2, 2, 1) the
        // radius is 0.5 * 2 = 1 and the height 3 * 2 = 6, which leaves 4. Along x with scale (1,
        // 1, 3) it is 3 - 2 * 1.5 = 0.
        float cylinder;
    };
    for (const Case& c : {
             // Half of (1, 2, 3) times (2, -1, 0.5) is (1, -1, 0.75), and the negative axis must
             // come out positive.
             Case{"box per axis", shape(ShapeKind::Box), {2.0f, -1.0f, 0.5f}, {1.0f, 1.0f, 0.75f}, 0.5f, 1.0f},
             Case{"sphere takes the largest axis",
                  shape(ShapeKind::Sphere),
                  {1.0f, 3.0f, 2.0f},
                  glm::vec3(0.5f),
                  1.5f,
                  1.0f},
             Case{"upright capsule", shape(ShapeKind::Capsule, 1), {2.0f, 2.0f, 1.0f}, glm::vec3(0.5f), 1.0f, 4.0f},
             Case{"capsule along x", shape(ShapeKind::Capsule, 0), {1.0f, 1.0f, 3.0f}, glm::vec3(0.5f), 1.5f, 0.0f},
         }) {
        SCOPED_TRACE(c.name);
        ScaledShape s = ShapeGeometry::scale(c.desc, c.scale);
        if (c.desc.kind == ShapeKind::Box) {
            EXPECT_EQ(s.halfExtents, c.halfExtents);
        } else {
            EXPECT_FLOAT_EQ(s.radius, c.radius);
        }
        if (c.desc.kind == ShapeKind::Capsule) {
            EXPECT_FLOAT_EQ(s.cylinderHeight, c.cylinder);
        }
        // Unlike the half extents, the centre keeps the sign of the scale, so a mirrored axis
        // moves it to the other side: 1 * -1 = -1.
        EXPECT_EQ(s.center, c.desc.center * c.scale);
    }
}

TEST(ShapeGeometry, MassSitsAtTheVolumeWeightedCentreOfSolidShapes) {
    ShapeDesc big = shape(ShapeKind::Box);
    big.size = glm::vec3(2.0f);
    big.center = {0.0f, 0.0f, 0.0f};
    ShapeDesc small = big;
    small.size = glm::vec3(1.0f);
    small.center = {9.0f, 0.0f, 0.0f};
    // As large as the big box and far up the y axis: if it counted, it would pull the centre to y
    // = 50 * 8 / 17, about 23.5.
    ShapeDesc trigger = big;
    trigger.isTrigger = true;
    trigger.center = {0.0f, 50.0f, 0.0f};
    std::vector<ScaledShape> shapes = {ShapeGeometry::scale(big, glm::vec3(1.0f)),
                                       ShapeGeometry::scale(small, glm::vec3(1.0f)),
                                       ShapeGeometry::scale(trigger, glm::vec3(1.0f))};
    // The second argument is the total mass. Shared over a solid volume of 9 it gives 8 kg and 1
    // kg.
    MassProperties p = ShapeGeometry::massProperties(shapes, 9.0f);
    // Volumes 8 and 1: the centre is a ninth of the way to the small box.
    EXPECT_NEAR(p.centerOfMass.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.centerOfMass.y, 0.0f, 1e-5f);
    // About x both boxes sit on the axis: 8 kg * (4 + 4) / 12 + 1 kg * (1 + 1) / 12.
    EXPECT_NEAR(p.inertia.x, 8.0f * 8.0f / 12.0f + 2.0f / 12.0f, 1e-4f);
    // About y the parallel axis terms add 8 * 1^2 + 1 * 8^2.
    EXPECT_NEAR(p.inertia.y, 8.0f * 8.0f / 12.0f + 2.0f / 12.0f + 8.0f + 64.0f, 1e-3f);
}

TEST(ShapeGeometry, SphereInertiaAndTriggerOnlyFallback) {
    // Scale 2 doubles the radius to 1 and moves the centre to (2, 2, 2). The inertia expected
    // below is the plain 0.4 * m * r^2, so it is taken about the centre of mass and the offset
    // adds nothing.
    std::vector<ScaledShape> ball = {ShapeGeometry::scale(shape(ShapeKind::Sphere), glm::vec3(2.0f))};
    MassProperties p = ShapeGeometry::massProperties(ball, 3.0f);
    EXPECT_NEAR(p.inertia.z, 0.4f * 3.0f * 1.0f, 1e-5f);
    EXPECT_EQ(p.centerOfMass, glm::vec3(2.0f));

    // With no solid shape left there is no volume to weigh by. The centre falls back to the body's
    // origin, and the inertia must stay above zero.
    ball[0].isTrigger = true;
    p = ShapeGeometry::massProperties(ball, 3.0f);
    EXPECT_EQ(p.centerOfMass, glm::vec3(0.0f));
    EXPECT_GT(p.inertia.x, 0.0f);
}

}  // namespace
}  // namespace eng
