// Shape sizes after the owner's scale, and the centre of mass and inertia of a set of shapes,
// worked out once here so the physics world and its tests agree on them.
#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

// A shape in the body's unscaled local frame: every size is already multiplied by the scale.
struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere and capsule
    float cylinderHeight = 1.0f;  // capsule: the straight part between the caps
    int direction = 1;
    bool isTrigger = false;
};

struct MassProperties {
    glm::vec3 centerOfMass{0.0f};
    glm::vec3 inertia{0.0f};  // diagonal, about the centre of mass, in the body's axes
};

class ShapeGeometry {
public:
    // Boxes scale per axis; a sphere takes the largest axis; a capsule's radius takes the
    // larger of the two axes across it and its height the one along it.
    static ScaledShape scale(const ShapeDesc& shape, const glm::vec3& scale);
    static float volume(const ScaledShape& shape);
    // Triggers carry no mass. Solid shapes share the mass by volume. With no solid shape the
    // centre is the origin and the inertia that of a half-metre sphere.
    static MassProperties massProperties(const std::vector<ScaledShape>& shapes, float mass);
};

}  // namespace eng
