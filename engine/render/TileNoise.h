// Value noise that repeats exactly every `period` lattice cells, so textures made from it
// tile without seams.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace eng {

class TileNoise {
public:
    explicit TileNoise(uint32_t seed = 1) : seed_(seed) {}
    // Smooth noise in 0..1 at p (lattice units), wrapping every period cells.
    float value(glm::vec2 p, int period) const;
    // Octaves of value(), each twice as fine and half as strong; 0..1.
    float fbm(glm::vec2 p, int period, int octaves) const;
    // Hash of a lattice cell in 0..1 (per-brick or per-plank variation).
    float cell(int x, int y) const;

private:
    uint32_t seed_;
};

}  // namespace eng
