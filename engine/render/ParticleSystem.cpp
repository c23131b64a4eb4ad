/*
 * Simulates particles on the CPU and keeps a second list ready for drawing. Play and Emit add
 * particles at once through spawn; LateUpdate moves and ages them, removes the expired and emits
 * new ones. particles_ holds the simulation and drawn_ what particles() returns, so each change to
 * the first must be followed by rebuildDrawn or a matching clear.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"

namespace eng {

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitting_ = true;
    // A new cycle resets the clock and the carried fraction, but particles already flying stay.
    elapsed_ = 0;
    emitCarry_ = 0;
    spawn(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
    particles_.clear();
    // Cleared here as well, since with time frozen LateUpdate would not rebuild it.
    drawn_.clear();
}

void ParticleSystem::Emit(int count) { spawn(count); }

float ParticleSystem::random01() {
    // xorshift: deterministic per system, so runs and tests repeat exactly.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits over 2^24 give 0 up to but not including 1, and a float holds them exactly.
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::spawn(int count) {
    if (count <= 0) return;
    const Transform& t = gameObject()->transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 up = glm::normalize(t.up());
    // A basis around `up` to turn cone samples into world directions.
    const glm::vec3 helper = std::abs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The helper axis is never near parallel to `up`, where the cross product would vanish and
    // could not be normalised.
    const glm::vec3 side = glm::normalize(glm::cross(helper, up));
    const glm::vec3 other = glm::cross(up, side);
    // spread 0 -> a line up, 1 -> the upper half, 2 -> the whole sphere.
    const float maxAngle = std::clamp(spread, 0.0f, 2.0f) * glm::half_pi<float>();
    const float minCos = std::cos(maxAngle);
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Even steps in the cosine spread directions evenly over the sphere's surface; even steps
        // in the angle would crowd them around `up`. With spread 1, minCos is about 0 and a draw
        // of 0.25 gives 0.75.
        const float cosTheta = 1 - random01() * (1 - minCos);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = random01() * glm::two_pi<float>();
        const glm::vec3 dir = up * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
        // The minimum lifetime keeps age / life in rebuildDrawn from dividing by zero.
        particles_.push_back({origin, dir * startSpeed, 0, std::max(startLifetime, 1e-3f)});
    }
    rebuildDrawn();
}

void ParticleSystem::LateUpdate() {
    const float dt = Time::deltaTime;
    if (dt <= 0) return;  // frozen with the game
    const glm::vec3 g = Physics::gravity * gravityModifier;
    for (Live& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so new particles show for their first frame at age 0, unmoved.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Live& p) { return p.age >= p.life; }),
        particles_.end());
    if (emitting_) {
        elapsed_ += dt;
        emitCarry_ += std::max(rateOverTime, 0.0f) * dt;
        const int n = static_cast<int>(emitCarry_);
        // Keeps the fraction for later frames: 20 per second over 0.06 s is 1.2, so one spawns and
        // 0.2 carries over.
        emitCarry_ -= static_cast<float>(n);
        spawn(n);
        if (elapsed_ >= duration) {
            // A duration of 0 cannot loop, as fmod by zero is not a number.
            if (loop && duration > 0) {
                // Keeps the overshoot, 1.05 of 1 leaving 0.05. A frame longer than several cycles
                // still gives one burst.
                elapsed_ = std::fmod(elapsed_, duration);
                spawn(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Needed even after spawn, which returns early for a count of 0 although the particles have
    // moved.
    rebuildDrawn();
}

void ParticleSystem::rebuildDrawn() {
    drawn_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Live& p = particles_[i];
        // Share of the life used up, which blends size and colour linearly from start to end.
        const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
        Particle& d = drawn_[i];
        d.position = p.position;
        d.size = startSize + (endSize - startSize) * k;
        d.colour = startColor + (endColor - startColor) * k;
        d.rotation = 0;
    }
}

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
    c.field("duration", &ParticleSystem::duration);
    c.field("loop", &ParticleSystem::loop);
    c.field("playOnAwake", &ParticleSystem::playOnAwake);
    c.field("startLifetime", &ParticleSystem::startLifetime);
    c.field("startSpeed", &ParticleSystem::startSpeed);
    c.field("startSize", &ParticleSystem::startSize);
    c.field("endSize", &ParticleSystem::endSize);
    c.field("startColor", &ParticleSystem::startColor);
    c.field("endColor", &ParticleSystem::endColor);
    c.field("rateOverTime", &ParticleSystem::rateOverTime);
    c.field("burstCount", &ParticleSystem::burstCount);
    c.field("gravityModifier", &ParticleSystem::gravityModifier);
    c.field("spread", &ParticleSystem::spread);
    c.field("texture", &ParticleSystem::texture);
    c.field("additive", &ParticleSystem::additive);
    c.method("Play", &ParticleSystem::Play);
    c.method("Stop", &ParticleSystem::Stop);
    c.method("Clear", &ParticleSystem::Clear);
    c.method("Emit", &ParticleSystem::Emit);
}

}  // namespace eng
