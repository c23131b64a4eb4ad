// The plain data the physics world speaks in: body and shape descriptions, contact events,
// ray cast and overlap results. Nothing here knows about scene objects; a body carries an
// opaque user pointer (and each shape its own) that the component layer maps back.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// 0 never names a body; ids are not reused within one world.
using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class BodyKind {
    Static,     // a collider without a rigidbody; still moves when its pose is set
    Kinematic,  // a rigidbody moved only by setting its pose
    Dynamic,    // simulated
};

enum class ShapeKind { Box, Sphere, Capsule };

enum class ForceMode {
    Force,           // newtons, spread over the next step only
    Impulse,         // newton-seconds, now
    VelocityChange,  // metres per second, now, whatever the mass
    Acceleration,    // metres per second squared over the next step, whatever the mass
};

// Sizes are in the owning object's local units: the body's scale multiplies them.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere and capsule
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    bool isTrigger = false;
    // Identifies the shape across setShapes calls (contacts of a shape that keeps its user
    // pointer go on) and comes back in events and hits.
    void* user = nullptr;
};

struct BodyDesc {
    BodyKind kind = BodyKind::Static;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // the owner's lossy scale
    std::vector<ShapeDesc> shapes;
    float mass = 1.0f;
    float drag = 0.0f;  // fraction of velocity lost per second, as 1 - drag * dt per step
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;  // radians per second
    bool useGravity = true;
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
    float friction = 0.6f;  // pairs use the average of both bodies
    float bounciness = 0.0f;
    int layer = 0;
    void* user = nullptr;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ContactKind {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
};

// One pair of shapes touching. A is the pair member with the lower (body, shape) key.
struct ContactEvent {
    ContactKind kind = ContactKind::CollisionEnter;
    BodyId bodyA = kNoBody;
    BodyId bodyB = kNoBody;
    void* userA = nullptr;
    void* userB = nullptr;
    int shapeA = -1;  // index into the body's current shape list
    int shapeB = -1;
    void* shapeUserA = nullptr;
    void* shapeUserB = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points from B towards A
    // Velocity of A minus velocity of B at the start of the step, so an enter carries the
    // impact speed rather than what is left after the bodies were pushed apart.
    glm::vec3 relativeVelocity{0.0f};
};

struct RaycastHit {
    bool hit = false;
    BodyId body = kNoBody;
    void* user = nullptr;
    int shape = -1;
    void* shapeUser = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct OverlapHit {
    BodyId body = kNoBody;
    void* user = nullptr;
    int shape = -1;
    void* shapeUser = nullptr;
};

}  // namespace eng
