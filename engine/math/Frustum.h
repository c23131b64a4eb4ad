// The six planes of a view-projection matrix (OpenGL clip space), for culling bounding spheres.
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace eng {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the sphere lies wholly outside one plane.
    bool intersectsSphere(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;
};

}  // namespace eng
