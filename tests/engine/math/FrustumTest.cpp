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
    const Case cases[] = {
        {{0, 0, -10}, 1, true},     {{0, 0, 10}, 1, false},   {{0, 0, 10}, 11, true},    {{30, 0, -10}, 1, false},
        {{10.5f, 0, -10}, 1, true}, {{0, 0, -150}, 1, false}, {{0, -40, -20}, 1, false}, {{0, 0, -0.2f}, 0.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.intersectsSphere(c.c, c.r), c.visible) << c.c.x << "," << c.c.y << "," << c.c.z;
}

}  // namespace
