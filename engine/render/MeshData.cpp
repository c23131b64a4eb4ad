/*
 * Edits triangle meshes held as parallel vertex arrays plus an index list. Entry i of each filled
 * vertex array describes the same vertex, so the methods that add or move vertices keep the arrays
 * in step. The editing methods that return a reference change the mesh in place and can be
 * chained, while transformed works on a copy.
 */
#include "engine/render/MeshData.h"

#include <algorithm>

namespace eng {

Bounds MeshData::bounds() const {
    Bounds b;
    if (positions.empty()) return b;
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it. An empty mesh gives a zero box.
    b.min = b.max = positions[0];
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

MeshData& MeshData::merge(const MeshData& other) {
    // Taken before anything is appended: it is the new index of the other mesh's vertex 0.
    auto base = static_cast<uint32_t>(positions.size());
    bool withColours = !colours.empty() || !other.colours.empty();
    // White must be filled in before the append so the other mesh's colours land on its own
    // vertices: 4 plain vertices merged with 3 tinted ones give 4 whites, then the 3 tints.
    if (withColours && colours.empty()) colours.assign(positions.size(), glm::vec4(1));
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    normals.resize(positions.size(), glm::vec3(0, 1, 0));
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    uvs.resize(positions.size(), glm::vec2(0));
    if (withColours) {
        colours.insert(colours.end(), other.colours.begin(), other.colours.end());
        colours.resize(positions.size(), glm::vec4(1));
    }
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
    return *this;
}

MeshData& MeshData::transform(const glm::mat4& m) {
    // Under a scale of (2, 1, 1) the normal direction (1, 1, 0) becomes (0.5, 1, 0), which stays
    // perpendicular to the stretched surface. Being 3 x 3, it also leaves translation out.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (glm::vec3& p : positions) p = glm::vec3(m * glm::vec4(p, 1));
    for (glm::vec3& n : normals) {
        glm::vec3 t = normalMatrix * n;
        float len = glm::length(t);
        n = len > 0 ? t / len : glm::vec3(0, 1, 0);
    }
    // A negative determinant means mirroring, as with a scale of (-1, 1, 1). Swapping two corners
    // of each triangle restores its winding.
    if (glm::determinant(glm::mat3(m)) < 0) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    }
    return *this;
}

MeshData MeshData::transformed(const glm::mat4& m) const {
    MeshData copy = *this;
    copy.transform(m);
    return copy;
}

MeshData& MeshData::setColour(const glm::vec4& colour) {
    colours.assign(positions.size(), colour);
    return *this;
}

MeshData& MeshData::scaleUvs(const glm::vec2& scale) {
    for (glm::vec2& uv : uvs) uv *= scale;
    return *this;
}

void MeshData::recalculateNormals() {
    std::vector<glm::vec3> old = std::move(normals);
    normals.assign(positions.size(), glm::vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        // The cross product is twice the triangle's area long. Adding it unnormalised is what
        // makes large triangles count for more.
        glm::vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    // Vertices used by no triangle (the spare pole vertex of a sphere) keep what they had.
    for (size_t i = 0; i < normals.size(); ++i) {
        float len = glm::length(normals[i]);
        normals[i] = len > 0 ? normals[i] / len : i < old.size() ? old[i] : glm::vec3(0, 1, 0);
    }
}

}  // namespace eng
