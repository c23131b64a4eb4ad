// Procedural primitives: every prop and model of the town is built from these, merged and
// transformed through MeshData. All are centred on the origin, carry unit normals, uvs with
// (0, 0) at the bottom-left of the texture, and face outwards (see MeshData for the winding).
#pragma once
#include "engine/render/MeshData.h"

namespace eng {

class MeshFactory {
public:
    // Axis-aligned box, 24 vertices so each face has its own normal and a full 0..1 uv square.
    static MeshData box(const glm::vec3& size);
    static MeshData cube() { return box(glm::vec3(1)); }
    static MeshData sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along y, height from flat cap to flat cap.
    static MeshData cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Along y, height from tip to tip (at least 2 * radius).
    static MeshData capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    // Along y, base cap at -height / 2, apex at +height / 2.
    static MeshData cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // Ground plane in x/z facing +y, size x size units split into a grid of cells.
    static MeshData plane(float size = 10.0f, int subdivisions = 10);
    // 1 x 1 in x/y facing -z, so a camera looking along +z sees its front.
    static MeshData quad();
    // Triangular prism for roofs: ridge along z at +height / 2, eaves at -height / 2.
    static MeshData roof(const glm::vec3& size);
};

}  // namespace eng
