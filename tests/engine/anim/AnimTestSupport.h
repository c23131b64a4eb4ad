// What the animation tests share: the small jointed model the example clip set animates (Body
// with Head and arms, two legs), angle checks, and reading back what was logged.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace test {

struct BipedModel {
    eng::GameObject* root = nullptr;
    eng::GameObject* body = nullptr;
    eng::GameObject* head = nullptr;
    eng::GameObject* armL = nullptr;
    eng::GameObject* armR = nullptr;
    eng::GameObject* legL = nullptr;
    eng::GameObject* legR = nullptr;

    // Parts sit at distinct rest poses (the right leg is turned and scaled) so an offset
    // applied to the wrong base shows.
    static BipedModel build(const std::string& name);
};

// Equal to a few float steps, either sign (the transform normalises what it is given).
bool sameRotation(const glm::quat& a, const glm::quat& b);
// Degrees between two rotations.
float angleBetween(const glm::quat& a, const glm::quat& b);
// The part's local rotation relative to `rest`, as a rotation about the x or z axis in degrees
// (signed); checks the rotation really is about that axis.
float turnAboutX(const glm::quat& local, const glm::quat& rest);
float turnAboutZ(const glm::quat& local, const glm::quat& rest);

// Log lines written since `mark` (a Log::lineCount() taken before) that contain every one of
// `parts`.
std::vector<std::string> loggedSince(size_t mark, const std::vector<std::string>& parts);

}  // namespace test
