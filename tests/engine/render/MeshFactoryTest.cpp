/*
 * Checks generated meshes by geometry instead of by stored vertex lists: bounds, unit normals,
 * winding and enclosed volume. A table of primitives runs through one set of invariants, and
 * further tests cover the facing of open surfaces, merging, transforming and recomputing normals.
 * The signed volume helper serves both the primitive table and the transform test, because a
 * single number reveals holes, wrong scale and triangles turned inwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshFactory.h"

namespace eng {
namespace {

// Signed volume through the divergence theorem: positive only when every triangle faces
// outwards, and equal to the solid's volume only when the surface is closed.
double signedVolume(const MeshData& m) {
    // Each triangle spans a tetrahedron with the origin, of signed volume a . (b x c) / 6. For a
    // closed surface the parts outside the solid cancel, so the origin may lie anywhere. Corners
    // are widened to double to keep rounding small in the sum.
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// One row of the table: how to build a mesh and what must hold for it. Volume and tolerance are
// read only when closed is true, so the open plane and quad carry zeros.
struct PrimitiveCase {
    std::string name;
    std::function<MeshData()> make;
    glm::vec3 min, max;
    bool closed;
    double volume;     // for closed ones
    double tolerance;  // relative; faceting makes round solids a little smaller
};

const double pi = glm::pi<double>();

// Volumes come from the textbook formulas for the default sizes. The capsule is a cylinder of
// radius 0.5 and height 1 plus two half spheres, about 0.785 + 0.524 = 1.309. The roof fills half
// of its 2 x 1 x 3 box, hence 3. Flat-sided solids get a tolerance of 1e-6, round ones 3 to 5
// percent.
std::vector<PrimitiveCase> primitiveCases() {
    return {
        {"cube", [] { return MeshFactory::cube(); }, glm::vec3(-0.5f), glm::vec3(0.5f), true, 1.0, 1e-6},
        {"box",
         [] {
             return MeshFactory::box({2, 3, 4});
         },
         {-1, -1.5f, -2},
         {1, 1.5f, 2},
         true,
         24.0,
         1e-6},
        {"sphere", [] { return MeshFactory::sphere(); }, glm::vec3(-0.5f), glm::vec3(0.5f), true,
         4.0 / 3.0 * pi * 0.125, 0.05},
        {"cylinder",
         [] { return MeshFactory::cylinder(); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         true,
         pi * 0.25 * 2,
         0.03},
        {"capsule",
         [] { return MeshFactory::capsule(); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         true,
         pi * 0.25 * 1 + 4.0 / 3.0 * pi * 0.125,
         0.05},
        {"cone",
         [] { return MeshFactory::cone(); },
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         true,
         pi * 0.25 / 3.0,
         0.03},
        {"roof",
         [] {
             return MeshFactory::roof({2, 1, 3});
         },
         {-1, -0.5f, -1.5f},
         {1, 0.5f, 1.5f},
         true,
         3.0,
         1e-6},
        {"plane", [] { return MeshFactory::plane(); }, {-5, 0, -5}, {5, 0, 5}, false, 0, 0},
        {"quad", [] { return MeshFactory::quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 0, 0},
    };
}

TEST(MeshFactory, PrimitiveInvariants) {
    for (const PrimitiveCase& c : primitiveCases()) {
        // Adds the primitive's name to failures below, whose messages do not mention it.
        SCOPED_TRACE(c.name);
        MeshData m = c.make();
        ASSERT_FALSE(m.empty());
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Has to pass before the winding and volume steps, which use the indices to look up
        // positions and normals unchecked.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertexCount());
        for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (const glm::vec2& uv : m.uvs) {
            ASSERT_GE(uv.x, -1e-5f);
            ASSERT_LE(uv.x, 1 + 1e-5f);
            ASSERT_GE(uv.y, -1e-5f);
            ASSERT_LE(uv.y, 1 + 1e-5f);
        }
        // Every triangle's winding agrees with the normals it carries.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], cc = m.indices[i + 2];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise. Comparing it with the sum of the three normals also works for
            // smooth shading, where no single normal matches the face. A triangle without area
            // gives 0 and fails too.
            glm::vec3 g = glm::cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
            ASSERT_GT(glm::dot(g, m.normals[a] + m.normals[b] + m.normals[cc]), 0) << "triangle " << i / 3;
        }
        Bounds b = m.bounds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], 1e-4f);
            EXPECT_NEAR(b.max[k], c.max[k], 1e-4f);
        }
        if (c.closed) {
            // The tolerance is a fraction of the volume: for the sphere 0.524 * 0.05 allows an
            // error of about 0.026.
            EXPECT_NEAR(signedVolume(m), c.volume, c.volume * c.tolerance);
        }
    }
}

TEST(MeshFactory, OpenSurfacesFaceTheirDocumentedSide) {
    MeshData plane = MeshFactory::plane();
    for (const glm::vec3& n : plane.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    MeshData quad = MeshFactory::quad();
    for (const glm::vec3& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    // Seen from -z the quad's texture is upright: uv (0, 0) at the left-bottom corner.
    for (size_t i = 0; i < quad.positions.size(); ++i) {
        // The quad spans -0.5 to 0.5, so adding 0.5 maps its position straight to the 0 to 1
        // texture range.
        EXPECT_FLOAT_EQ(quad.uvs[i].x, quad.positions[i].x + 0.5f);
        EXPECT_FLOAT_EQ(quad.uvs[i].y, quad.positions[i].y + 0.5f);
    }
    // The cube's front face is the one seen by a camera looking along +z.
    MeshData cube = MeshFactory::cube();
    // Looks at the first vertex only, so this also fixes which face the cube's vertex list starts
    // with.
    EXPECT_EQ(cube.normals[0], glm::vec3(0, 0, -1));
}

TEST(MeshData, MergeShiftsIndicesAndKeepsColours) {
    MeshData a = MeshFactory::cube();
    MeshData b = MeshFactory::sphere(0.5f, 8, 4).setColour({1, 0, 0, 1});
    // Taken before the merge, which changes both sizes; they mark where the sphere's vertices and
    // indices begin in the result.
    size_t av = a.vertexCount(), ai = a.indices.size();
    a.merge(b);
    EXPECT_EQ(a.vertexCount(), av + b.vertexCount());
    EXPECT_EQ(a.indices.size(), ai + b.indices.size());
    // Index 0 of the sphere must become av, or its triangles would use the cube's vertices.
    EXPECT_EQ(a.indices[ai], b.indices[0] + av);
    ASSERT_EQ(a.colours.size(), a.vertexCount());
    EXPECT_EQ(a.colours[0], glm::vec4(1));  // the cube had none: white
    EXPECT_EQ(a.colours.back(), glm::vec4(1, 0, 0, 1));
}

// The expected volume is the cube's 1 times the absolute determinant. Mirroring has determinant -1
// and reverses the winding, so unless the corner order is swapped back the signed volume would
// come out as -1.
TEST(MeshData, TransformMovesBoundsAndMirroringKeepsTrianglesOutward) {
    struct Case {
        const char* name;
        glm::mat4 m;
        double volume;
    };
    Case cases[] = {
        {"moved", glm::translate(glm::mat4(1), {3, 0, 0}), 1},
        {"scaled", glm::scale(glm::mat4(1), {2, 1, 1}), 2},
        {"mirrored", glm::scale(glm::mat4(1), {-1, 1, 1}), 1},
        {"rotated", glm::rotate(glm::mat4(1), 0.7f, glm::vec3(0, 1, 0)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData m = MeshFactory::cube().transform(c.m);
        EXPECT_NEAR(signedVolume(m), c.volume, 1e-4);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            glm::vec3 g = glm::cross(m.positions[m.indices[i + 1]] - m.positions[m.indices[i]],
                                     m.positions[m.indices[i + 2]] - m.positions[m.indices[i]]);
            // Tests the winding against the first corner's normal, so normals that were not
            // transformed along with the positions are noticed as well.
            ASSERT_GT(glm::dot(g, m.normals[m.indices[i]]), 0);
        }
    }
    MeshData moved = MeshFactory::cube().transformed(glm::translate(glm::mat4(1), {3, 0, 0}));
    // The volume of a closed mesh is the same wherever it lies, so the shift itself has to be read
    // from the centre.
    EXPECT_NEAR(moved.bounds().centre().x, 3, 1e-5);
}

TEST(MeshData, RecalculatedNormalsPointOutwards) {
    MeshData m = MeshFactory::sphere(1, 12, 8);
    m.recalculateNormals();
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1, 1e-4);
        // On a sphere of radius 1 around the origin the position is also the exact normal, so the
        // dot product is the cosine of the error. Above 0.8 means less than about 37 degrees off,
        // which leaves room for the coarse 12 x 8 facets but rejects a normal pointing inwards.
        EXPECT_GT(glm::dot(m.normals[i], m.positions[i]), 0.8f);
    }
}

}  // namespace
}  // namespace eng
