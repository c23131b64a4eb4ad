// The engine's rotation conventions: Euler angles in degrees, applied z, then x, then y
// (so q = yaw * pitch * roll), read back normalised to 0..360.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);  // each component in [0, 360)
float wrapDegrees360(float degrees);

constexpr glm::vec3 kForward{0, 0, 1};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kRight{1, 0, 0};

}  // namespace eng
