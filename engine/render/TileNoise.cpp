/*
 * Makes tiling noise by hashing lattice cells and blending the four corners around a point. Corner
 * indices wrap before they are hashed, so opposite edges share values.
 */
#include "engine/render/TileNoise.h"

#include <cmath>

namespace eng {
namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

int wrap(int v, int period) {
    int m = v % period;
    return m < 0 ? m + period : m;
}

}  // namespace

float TileNoise::cell(int x, int y) const {
    return static_cast<float>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed_) & 0xFFFFFF) / 16777215.0f;
}

// A period below 1 counts as 1. With period 4, x = -0.25 blends cells 3 and 0, eased weight
// 0.84375.
float TileNoise::value(glm::vec2 p, int period) const {
    period = period < 1 ? 1 : period;
    float fx = std::floor(p.x), fy = std::floor(p.y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float tx = p.x - fx, ty = p.y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float a = cell(xa, ya), b = cell(xb, ya), c = cell(xa, yb), d = cell(xb, yb);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// The period doubles with p, so each octave still tiles; dividing by the summed weights (1.75 for
// three octaves) keeps 0..1.
float TileNoise::fbm(glm::vec2 p, int period, int octaves) const {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += value(p, period) * amp;
        weight += amp;
        p *= 2.0f;
        period *= 2;
        amp *= 0.5f;
    }
    return weight > 0 ? sum / weight : 0.5f;
}

}  // namespace eng
