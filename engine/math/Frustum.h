// The six planes of a view-projection matrix (OpenGL clip space), for culling bounding spheres,
// and any further sides that narrow the view to a convex part of the screen.
#pragma once
#include <array>
#include <span>

#include <glm/glm.hpp>

namespace eng {

class Frustum {
public:
    static constexpr size_t kMaxSides = 12;
    // `sides` (a, b, c) keep what has a x + b y + c >= 0 in the matrix's normalised device
    // coordinates; those past kMaxSides are left out (culling less, never more).
    explicit Frustum(const glm::mat4& viewProjection, std::span<const glm::vec3> sides = {});
    // False only when the sphere lies wholly outside one plane.
    bool intersectsSphere(const glm::vec3& centre, float radius) const;
    // The same for a box (centre and half sizes in its own space) placed by `model`: tighter
    // than its sphere for flat wide things such as grounds and water.
    bool intersectsBox(const glm::mat4& model, const glm::vec3& centre, const glm::vec3& half) const;

private:
    std::array<glm::vec4, 6 + kMaxSides> planes_;
    size_t count_ = 6;
};

// The most a placement stretches along any of its axes: what a bounding sphere's radius is
// multiplied by when `model` places it.
float largestScale(const glm::mat4& model);

}  // namespace eng
