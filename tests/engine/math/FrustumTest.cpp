/*
 * Checks which spheres and boxes a frustum built from a projection matrix lets through. With no
 * view matrix applied, positions are in camera space, and the 90 degree square view makes its half
 * width equal to the distance ahead. The box cases also go through the sphere test, to show where
 * the tighter shape matters.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Frustum.h"

namespace {

TEST(Frustum, SpheresInsideTouchingAndOutside) {
    // Camera at the origin looking down -z (OpenGL camera space), 90 degree view.
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.5f, 100.0f);
    const eng::Frustum f(proj);
    struct Case {
        glm::vec3 c;
        float r;
        bool visible;
    };
    // At z -10 the view ends at x 10, so the sphere at 10.5 lies about 0.35 outside the slanted
    // plane and its radius of 1 still reaches in. The one at z 10 is 10.5 behind the near plane:
    // radius 11 touches it, radius 1 does not.
    const Case cases[] = {
        {{0, 0, -10}, 1, true},     {{0, 0, 10}, 1, false},   {{0, 0, 10}, 11, true},    {{30, 0, -10}, 1, false},
        {{10.5f, 0, -10}, 1, true}, {{0, 0, -150}, 1, false}, {{0, -40, -20}, 1, false}, {{0, 0, -0.2f}, 0.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.intersectsSphere(c.c, c.r), c.visible) << c.c.x << "," << c.c.y << "," << c.c.z;
}

TEST(Frustum, BoxesAreCulledWhereTheirSpheresWouldPass) {
    // Camera at the origin looking down -z, 90 degree view, near 0.5.
    const eng::Frustum f(glm::perspective(glm::radians(90.0f), 1.0f, 0.5f, 100.0f));
    const glm::mat4 tiltedSlab = glm::rotate(glm::translate(glm::mat4(1), {0, 0, 3}), glm::radians(30.0f), {1, 0, 0});
    struct Case {
        const char* what;
        glm::mat4 model;
        glm::vec3 centre, half;
        bool visible;
    } cases[] = {
        {"a box ahead", glm::mat4(1), {0, 0, -10}, {1, 1, 1}, true},
        {"a wide floor just behind the near plane", glm::mat4(1), {0, 0, 0}, {500, 500, 0.1f}, false},
        {"the same floor reaching past it", glm::mat4(1), {0, 0, -0.5f}, {500, 500, 0.1f}, true},
        {"a thin wide slab under the view", glm::mat4(1), {0, -30, -10}, {500, 0.01f, 8}, false},
        {"a box beside the view, scaled into it", glm::scale(glm::mat4(1), {3, 1, 1}), {4, 0, -10}, {1.5f, 1, 1}, true},
        {"a tilted slab behind the camera", tiltedSlab, {0, 0, 0}, {200, 0.05f, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.intersectsBox(c.model, c.centre, c.half), c.visible) << c.what;
        // The sphere round each box passes: only the box tells these apart.
        const glm::vec3 centre(c.model * glm::vec4(c.centre, 1));
        // Three is the largest scale in the table, so this radius encloses every box.
        EXPECT_TRUE(f.intersectsSphere(centre, glm::length(c.half) * 3)) << c.what;
    }
}

}  // namespace
