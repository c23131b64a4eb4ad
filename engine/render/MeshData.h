// Triangle mesh on the CPU: what MeshFactory makes, what models are merged from and what a
// render device uploads.
//
// Winding: a triangle (a, b, c) faces the side that cross(b - a, c - a) points to. In our
// left-handed world that is clockwise seen from the front, so devices treat clockwise as front.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 centre() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;      // (0, 0) is the bottom-left of a texture
    std::vector<glm::vec4> colours;  // optional per-vertex tint; empty means white
    std::vector<uint32_t> indices;   // three per triangle

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return positions.empty() || indices.empty(); }
    Bounds bounds() const;

    // Appends another mesh (its indices shifted); colours are kept when either side has them.
    MeshData& merge(const MeshData& other);
    // Moves the vertices by m; normals follow its inverse transpose, and a mirroring matrix
    // reverses the triangles so they keep facing outwards.
    MeshData& transform(const glm::mat4& m);
    MeshData transformed(const glm::mat4& m) const;
    MeshData& setColour(const glm::vec4& colour);
    MeshData& scaleUvs(const glm::vec2& scale);
    // Replaces normals by area-weighted face normals of shared vertices.
    void recalculateNormals();
};

}  // namespace eng
