// Scene queries against the physics world.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
};

struct RayHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

class Physics {
public:
    // Looks no farther than maxDistance along the direction, whatever the direction's length. The
    // default mask of -1 has every layer bit set, and `hit` is left untouched when the answer is
    // false.
    static bool Raycast(const Ray& ray, RayHit& hit, float maxDistance = 1e6f, int layerMask = -1);
    static inline glm::vec3 gravity{0, -9.81f, 0};
};

}  // namespace eng
