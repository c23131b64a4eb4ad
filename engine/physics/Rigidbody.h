// Makes its object a simulated (or kinematic) body. Colliders on the same object give it its
// shape; without a Rigidbody a collider is static (it may still be moved by its transform).
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

template <class T>
class ClassBuilder;

// Constraint flags, as bits.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = FreezeNone;

    // A Force or Acceleration acts through the next fixed step only.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& v);
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(ClassBuilder<Rigidbody>& c);

    // Set while the component is being destroyed, so the body is rebuilt without it.
    bool leaving = false;
};

}  // namespace eng
