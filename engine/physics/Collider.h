// Shapes for contacts and triggers. A trigger reports enter/exit but does not push.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0};

    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(ClassBuilder<Collider>& c);

    // Set while the component is being destroyed, so the body is rebuilt without it.
    bool leaving = false;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1, 1, 1};
    static void Reflect(ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void Reflect(ClassBuilder<SphereCollider>& c);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
    static void Reflect(ClassBuilder<CapsuleCollider>& c);
};

}  // namespace eng
