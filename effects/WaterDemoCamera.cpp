/*
 * Turns and moves its object by the keys held down, scaled by the frame time so that speed does
 * not depend on the frame rate. The turn is applied first, so movement follows the new heading.
 */
#include "effects/WaterDemoCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

using namespace eng;

void WaterDemoCamera::Update() {
    auto axis = [](const char* plus, const char* minus) {
        return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
    };
    Transform& t = gameObject()->transform();
    const float dt = Time::deltaTime;
    glm::vec3 euler = t.eulerAngles();
    euler.y += axis("Right", "Left") * turnSpeed * dt;
    // Tilt within a sensible range: never over the top, never under the water.
    float pitch = euler.x > 180 ? euler.x - 360 : euler.x;
    // The step above turns 350 into -10; without it the clamp would throw a slight upward look to
    // 80.
    pitch = std::clamp(pitch + axis("Down", "Up") * turnSpeed * dt, -30.0f, 80.0f);
    euler.x = pitch;
    t.setEulerAngles(euler);
    glm::vec3 forward = t.forward();
    // Flattened and brought back to length 1, so tilting changes neither height nor speed.
    forward.y = 0;
    if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
    // A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    const glm::vec3 right = glm::normalize(glm::vec3(forward.z, 0, -forward.x));
    t.setPosition(t.position() + (forward * axis("W", "S") + right * axis("D", "A")) * moveSpeed * dt);
}

void WaterDemoCamera::Reflect(ClassBuilder<WaterDemoCamera>& c) {
    c.field("moveSpeed", &WaterDemoCamera::moveSpeed);
    c.field("turnSpeed", &WaterDemoCamera::turnSpeed);
}
