/*
 * Builds primitive meshes from a few shared helpers. Each shape pushes its vertices with normals
 * and uvs, then asks for triangles by index. The triangle helper settles the winding from those
 * normals, so vertices must be in place first and a wrong normal turns the face round. Round
 * shapes are grids of rows swept round the y axis, with flat discs added where a cap is needed.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng {
namespace {

// Normalises n, so callers may pass a direction of any length but zero, and returns the index to
// use for triangles.
uint32_t vertex(MeshData& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Orders the triangle so it faces the way its vertex normals say; degenerate ones (poles of a
// sphere) are dropped.
void triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    // The squared length of g is four times the squared area. Legs of 0.001 give 1e-12 and are
    // kept; legs of 0.0001 give 1e-16 and are dropped as degenerate.
    glm::vec3 g = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(g, g) < 1e-14f) return;
    glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(g, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Rectangle from corner along u (texture right) and v (texture up).
void face(MeshData& m, const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v, const glm::vec3& n) {
    // The normal is given separately, so u and v can follow the texture even where their cross
    // product points inwards; triangle then swaps the corners.
    uint32_t i0 = vertex(m, corner, n, {0, 0});
    uint32_t i1 = vertex(m, corner + u, n, {1, 0});
    uint32_t i2 = vertex(m, corner + u + v, n, {1, 1});
    uint32_t i3 = vertex(m, corner + v, n, {0, 1});
    triangle(m, i0, i1, i2);
    triangle(m, i0, i2, i3);
}

// Grid of (cols + 1) x (rows + 1) vertices already pushed from `first`, row by row.
void gridTriangles(MeshData& m, uint32_t first, int cols, int rows) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // With 2 columns a row holds 3 vertices, so from first = 0 the cell at row 1, column 0
            // has corners 3, 4, 7 and 6.
            uint32_t i0 = first + r * (cols + 1) + c;
            uint32_t i1 = i0 + 1;
            uint32_t i2 = i0 + (cols + 1) + 1;
            uint32_t i3 = i0 + (cols + 1);
            triangle(m, i0, i1, i2);
            triangle(m, i0, i2, i3);
        }
    }
}

// Longitude 0 looks at the viewer on -z and grows to the viewer's right, so the texture's seam
// sits at the back.
glm::vec3 around(float u) {
    // u = 0 gives +z, u = 0.5 gives -z and u = 0.75 gives +x. u = 1 returns to +z, where the seam
    // closes.
    float phi = -glm::pi<float>() + glm::two_pi<float>() * u;
    return {std::sin(phi), 0.0f, -std::cos(phi)};
}

void disc(MeshData& m, float radius, float y, bool up, int segments) {
    glm::vec3 n(0, up ? 1 : -1, 0);
    uint32_t centre = vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    // The rim's first point is pushed again at the end, so the last triangle can use first + s + 1
    // without wrapping.
    for (int s = 0; s <= segments; ++s) {
        glm::vec3 d = around(static_cast<float>(s) / segments);
        vertex(m, glm::vec3(0, y, 0) + d * radius, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int s = 0; s < segments; ++s) triangle(m, centre, first + s, first + s + 1);
}

}  // namespace

MeshData MeshFactory::box(const glm::vec3& size) {
    MeshData m;
    glm::vec3 h = size * 0.5f;
    glm::vec3 x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    face(m, {-h.x, -h.y, -h.z}, x, y, {0, 0, -1});  // front, seen from -z
    // The back runs along -x because that is rightwards for someone looking at it from behind.
    // Each face picks u and v this way, so no texture appears mirrored from outside.
    face(m, {h.x, -h.y, h.z}, -x, y, {0, 0, 1});    // back
    face(m, {h.x, -h.y, -h.z}, z, y, {1, 0, 0});    // right
    face(m, {-h.x, -h.y, h.z}, -z, y, {-1, 0, 0});  // left
    face(m, {-h.x, h.y, -h.z}, x, z, {0, 1, 0});    // top
    face(m, {-h.x, -h.y, h.z}, x, -z, {0, -1, 0});  // bottom
    return m;
}

MeshData MeshFactory::sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float lat = -glm::half_pi<float>() + glm::pi<float>() * v;
        // One more column than segments: the last repeats the first position with u = 1, so the
        // final strip of texture does not run backwards to 0. At the poles a whole row falls on
        // one point, and each polar cell loses one of its two triangles.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            glm::vec3 d = around(u) * std::cos(lat) + glm::vec3(0, std::sin(lat), 0);
            vertex(m, d * radius, d, {u, v});
        }
    }
    gridTriangles(m, 0, segments, rings);
    return m;
}

MeshData MeshFactory::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    float h = height * 0.5f;
    for (int r = 0; r <= 1; ++r) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            glm::vec3 d = around(u);
            vertex(m, d * radius + glm::vec3(0, r ? h : -h, 0), d, {u, static_cast<float>(r)});
        }
    }
    // The wall's normals are horizontal and the caps bring their own vertices, which keeps the rim
    // a hard edge in the shading.
    gridTriangles(m, 0, segments, 1);
    disc(m, radius, h, true, segments);
    disc(m, radius, -h, false, segments);
    return m;
}

MeshData MeshFactory::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Keeps c, the distance from the middle to each hemisphere's centre, from going negative.
    // Radius 0.5 and height 2 give c = 0.5.
    height = std::max(height, 2 * radius);
    float c = height * 0.5f - radius;
    MeshData m;
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= rings; ++r) {
            float t = static_cast<float>(r) / rings;
            // The lower half climbs from the south pole to its equator and the upper half from its
            // equator to the north pole. Both equator rows are kept, at -c and +c, and the strip
            // between them is the straight wall. When c is 0 that strip has no area and triangle
            // drops it.
            float lat = half == 0 ? -glm::half_pi<float>() * (1 - t) : glm::half_pi<float>() * t;
            float centreY = half == 0 ? -c : c;
            for (int s = 0; s <= segments; ++s) {
                float u = static_cast<float>(s) / segments;
                glm::vec3 d = around(u) * std::cos(lat) + glm::vec3(0, std::sin(lat), 0);
                glm::vec3 p = d * radius + glm::vec3(0, centreY, 0);
                // v follows height, not latitude, so the texture is spread evenly along the axis:
                // with height 2, y = -0.5 gets v = 0.25.
                vertex(m, p, d, {u, (p.y + height * 0.5f) / height});
            }
            ++rows;
        }
    }
    gridTriangles(m, 0, segments, rows - 1);
    return m;
}

MeshData MeshFactory::cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    float h = height * 0.5f;
    for (int r = 0; r <= 1; ++r) {
        for (int s = 0; s <= segments; ++s) {
            // The apex gets one vertex per segment, its normal taken mid-segment, so shading
            // stays smooth around the tip.
            float u = (static_cast<float>(s) + (r ? 0.5f : 0.0f)) / segments;
            glm::vec3 d = around(u);
            // The side runs inwards by radius while rising by height, so a normal of height
            // outwards and radius upwards is perpendicular to it.
            glm::vec3 n = d * height + glm::vec3(0, radius, 0);
            glm::vec3 p = r ? glm::vec3(0, h, 0) : d * radius + glm::vec3(0, -h, 0);
            vertex(m, p, n, {static_cast<float>(s) / segments, static_cast<float>(r)});
        }
    }
    gridTriangles(m, 0, segments, 1);
    disc(m, radius, -h, false, segments);
    return m;
}

MeshData MeshFactory::plane(float size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    MeshData m;
    float h = size * 0.5f;
    // The default 10 subdivisions give 11 x 11 vertices and 200 triangles. v grows towards +z.
    for (int r = 0; r <= subdivisions; ++r) {
        float v = static_cast<float>(r) / subdivisions;
        for (int c = 0; c <= subdivisions; ++c) {
            float u = static_cast<float>(c) / subdivisions;
            vertex(m, {-h + size * u, 0, -h + size * v}, {0, 1, 0}, {u, v});
        }
    }
    gridTriangles(m, 0, subdivisions, subdivisions);
    return m;
}

MeshData MeshFactory::quad() {
    MeshData m;
    face(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

MeshData MeshFactory::roof(const glm::vec3& size) {
    MeshData m;
    glm::vec3 h = size * 0.5f;
    glm::vec3 ridgeFront(0, h.y, -h.z), leftFront(-h.x, -h.y, -h.z), rightFront(h.x, -h.y, -h.z);
    glm::vec3 depth(0, 0, size.z);
    // Slopes
    glm::vec3 nl = glm::normalize(glm::vec3(-size.y, h.x, 0));
    // Perpendicular to the slope, which runs h.x inwards for size.y upwards. A 1 x 1 x 1 roof
    // gives (1, 0.5, 0), about (0.89, 0.45, 0) once normalised.
    glm::vec3 nr = glm::normalize(glm::vec3(size.y, h.x, 0));
    // Starts at the back corner and runs forwards, so the texture reads left to right from
    // outside; the right slope runs the other way for the same reason.
    face(m, leftFront + depth, -depth, ridgeFront - leftFront, nl);
    face(m, rightFront, depth, ridgeFront - rightFront, nr);
    // Gables
    for (int side = 0; side < 2; ++side) {
        // The back gable reuses the front's corners moved by depth. Its opposite normal makes
        // triangle reverse the winding.
        glm::vec3 off = side ? depth : glm::vec3(0);
        glm::vec3 n(0, 0, side ? 1 : -1);
        uint32_t a = vertex(m, leftFront + off, n, {0, 0});
        uint32_t b = vertex(m, rightFront + off, n, {1, 0});
        uint32_t c = vertex(m, ridgeFront + off, n, {0.5f, 1});
        triangle(m, a, b, c);
    }
    face(m, leftFront + depth, glm::vec3(size.x, 0, 0), -depth, {0, -1, 0});
    return m;
}

}  // namespace eng
