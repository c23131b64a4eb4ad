#include "engine/math/Frustum.h"

#include <algorithm>
#include <cmath>

namespace eng {

Frustum::Frustum(const glm::mat4& m, std::span<const glm::vec3> sides) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    // a x / w + b y / w + c >= 0 is a x + b y + c w >= 0 wherever w > 0, which the near plane
    // already asks of all that is kept.
    for (const glm::vec3& s : sides.first(std::min(sides.size(), kMaxSides)))
        planes_[count_++] = s.x * r0 + s.y * r1 + s.z * r3;
    for (size_t i = 0; i < count_; ++i) {
        glm::vec4& p = planes_[i];
        const float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::intersectsSphere(const glm::vec3& c, float radius) const {
    for (size_t i = 0; i < count_; ++i) {
        const glm::vec4& p = planes_[i];
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    }
    return true;
}

bool Frustum::intersectsBox(const glm::mat4& model, const glm::vec3& centre, const glm::vec3& half) const {
    const glm::vec3 c(model * glm::vec4(centre, 1));
    const glm::vec3 x = glm::vec3(model[0]) * half.x, y = glm::vec3(model[1]) * half.y,
                    z = glm::vec3(model[2]) * half.z;
    for (size_t i = 0; i < count_; ++i) {
        const glm::vec4& p = planes_[i];
        const glm::vec3 n(p);
        const float reach = std::abs(glm::dot(n, x)) + std::abs(glm::dot(n, y)) + std::abs(glm::dot(n, z));
        if (glm::dot(n, c) + p.w < -reach) return false;
    }
    return true;
}

float largestScale(const glm::mat4& model) {
    return std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
}

}  // namespace eng
