// Flattens stacked ground layers (the ground, roads on it, pavements beside them, lawns,
// junctions and markings on top) into meshes in which each point of the ground is drawn once:
// a layer keeps only the part of its top that no higher layer covers. Sides stay (reaching a
// little below the lowest top, so no seam opens along a kerb), bottoms go (never seen from
// above). Texture coordinates are baked in, so a piece looks as its layer did there.
#pragma once
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"

namespace eng {

struct GroundLayer {
    const MeshData* mesh = nullptr;  // the layer's own mesh, in its object's space
    glm::mat4 model{1};              // its object's world matrix; keeps the top horizontal
    glm::vec2 uvScale{1};            // the material's texture scale and offset
    glm::vec2 uvOffset{0};
    int group = 0;  // layers that share a material share a baked mesh
};

class GroundBake {
public:
    // True when the mesh's top, seen through the matrix, is one flat convex face facing up
    // (boxes, discs, planes), so it can take part in a bake.
    static bool flatTopped(const MeshData& mesh, const glm::mat4& model);
    // One mesh per group (0 .. groups - 1), each in world space.
    static std::vector<MeshData> bake(std::span<const GroundLayer> layers, int groups);
};

}  // namespace eng
