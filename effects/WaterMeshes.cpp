#include "effects/WaterMeshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/MeshLibrary.h"

using eng::MeshData;

namespace water_meshes {

namespace {

uint32_t vertex(MeshData& m, float x, float z, float alpha) {
    m.positions.push_back({x, 0, z});
    m.normals.push_back({0, 1, 0});
    m.uvs.push_back({x + 0.5f, z + 0.5f});
    m.colours.push_back({1, 1, 1, alpha});
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Seen from above, (a, b, c) with b towards +z of a and c towards +x faces up.
void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // a = (x0, z0), b = (x0, z1), c = (x1, z1), d = (x1, z0)
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

MeshData sheet(float band) {
    MeshData m;
    const float edges[4] = {-0.5f, -0.5f + band, 0.5f - band, 0.5f};
    uint32_t id[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
            id[i][j] = vertex(m, edges[i], edges[j], inner ? 1.0f : 0.0f);
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) quad(m, id[i][j], id[i][j + 1], id[i + 1][j + 1], id[i + 1][j]);
    return m;
}

MeshData disc(float band, int segments) {
    MeshData m;
    const uint32_t centre = vertex(m, 0, 0, 1);
    const float inner = 0.5f - band;
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int s = 0; s < segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / segments;
        vertex(m, std::cos(a) * inner, std::sin(a) * inner, 1);
        vertex(m, std::cos(a) * 0.5f, std::sin(a) * 0.5f, 0);
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t i0 = first + 2 * s, o0 = i0 + 1;
        const uint32_t i1 = first + 2 * ((s + 1) % segments), o1 = i1 + 1;
        // Angles grow from +x towards +z: counter-clockwise seen from above, so each
        // triangle is listed the other way round to face up.
        m.indices.insert(m.indices.end(), {centre, i1, i0});
        m.indices.insert(m.indices.end(), {i0, i1, o1, i0, o1, o0});
    }
    return m;
}

void define() {
    eng::MeshLibrary::define(kSheet, sheet());
    eng::MeshLibrary::define(kDisc, disc());
}

}  // namespace water_meshes
