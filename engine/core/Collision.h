// What a contact callback receives about the other side of the contact.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class GameObject;
class Collider;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's body, null when static
    glm::vec3 point{0};
    glm::vec3 normal{0};
    glm::vec3 relativeVelocity{0};
};

}  // namespace eng
