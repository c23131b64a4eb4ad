// Straight-line motion towards a point by at most a given distance, stopping exactly on it.
#pragma once
#include <glm/glm.hpp>

struct MoveTowards {
    static glm::vec3 step(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
        const glm::vec3 d = to - from;
        const float len = glm::length(d);
        if (len <= maxDistance || len == 0) return to;
        return from + d / len * maxDistance;
    }
};
