// The towns' ground drawn as one baked mesh per material: at points all over each town the
// bake shows what the topmost of the original layers showed there (material, height and
// texture position), and it covers every point once: no hole, nothing shaded twice.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/BakedGround.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// What a renderer shows straight below a point of the ground plane.
struct Seen {
    const MeshRenderer* renderer;
    float height;
    glm::vec2 uv;
};

// Upward faces of the renderer's mesh that hold (x, z), with the height and texture
// position there (the material's scale and offset applied). `nearEdge` is set when the point
// lies within a millimetre of a face's edge, where which face holds it is a matter of rounding.
std::vector<Seen> seenAt(const MeshRenderer& r, float x, float z, bool& nearEdge) {
    std::vector<Seen> out;
    const MeshData* m = MeshLibrary::find(r.mesh);
    if (!m) return out;
    const glm::mat4& model = r.gameObject()->transform().localToWorld();
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        glm::vec3 p[3];
        glm::vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = m->indices[t + k];
            p[k] = glm::vec3(model * glm::vec4(m->positions[i], 1));
            uv[k] = m->uvs[i] * r.textureScale + r.textureOffset;
        }
        const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (n.y <= 0.999f * glm::length(n)) continue;
        // Barycentric weights in the ground plane.
        const glm::vec2 a(p[0].x, p[0].z), b(p[1].x, p[1].z), c(p[2].x, p[2].z), q(x, z);
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        const float w0 = ((b.y - c.y) * (q.x - c.x) + (c.x - b.x) * (q.y - c.y)) / d;
        const float w1 = ((c.y - a.y) * (q.x - c.x) + (a.x - c.x) * (q.y - c.y)) / d;
        const float w2 = 1 - w0 - w1;
        // Distances to the edges opposite each corner.
        const float twice = std::abs(d);
        const float e0 = w0 * twice / glm::length(b - c), e1 = w1 * twice / glm::length(c - a),
                    e2 = w2 * twice / glm::length(a - b);
        const float nearest = std::min({e0, e1, e2});
        if (nearest > -1e-3f && nearest < 1e-3f) nearEdge = true;
        if (nearest <= 0) continue;
        out.push_back({&r, w0 * p[0].y + w1 * p[1].y + w2 * p[2].y, w0 * uv[0] + w1 * uv[1] + w2 * uv[2]});
    }
    return out;
}

// The highest of what the renderers show at a point; layers level with it as well (which of
// two surfaces in one plane shows is the rasteriser's choice).
std::vector<Seen> topmost(const std::vector<MeshRenderer*>& renderers, float x, float z, bool& nearEdge,
                          int* count = nullptr) {
    std::vector<Seen> all;
    for (const MeshRenderer* r : renderers)
        for (const Seen& s : seenAt(*r, x, z, nearEdge)) all.push_back(s);
    if (count) *count = static_cast<int>(all.size());
    float top = -1e30f;
    for (const Seen& s : all) top = std::max(top, s.height);
    std::vector<Seen> out;
    for (const Seen& s : all)
        if (s.height > top - 1e-4f) out.push_back(s);
    return out;
}

bool looksLike(const Seen& a, const Seen& b) {
    return a.renderer->texture == b.renderer->texture && a.renderer->color == b.renderer->color &&
           std::abs(a.height - b.height) < 1e-4f && glm::length(a.uv - b.uv) < 1e-3f;
}

struct Town {
    const char* scene;
    int level;
    int minLayers;  // flat layers the scene is built from
};

class BakedGroundTest : public test::EngineFixture, public ::testing::WithParamInterface<Town> {};

TEST_P(BakedGroundTest, ShowsTheTopLayerEverywhereAndCoversEachPointOnce) {
    PlayerPrefs::SetInt("Level", GetParam().level);
    loadScene(GetParam().scene);
    step(2);
    auto* bake = world().findPath("Town")->GetComponent<BakedGround>();
    ASSERT_NE(bake, nullptr);
    const std::vector<MeshRenderer*>& layers = bake->replaced();
    const std::vector<MeshRenderer*>& baked = bake->baked();
    ASSERT_GE(static_cast<int>(layers.size()), GetParam().minLayers);
    ASSERT_FALSE(baked.empty());
    for (const MeshRenderer* r : layers) EXPECT_FALSE(r->enabled()) << r->gameObject()->path() << " drawn twice";
    for (const MeshRenderer* r : baked) EXPECT_TRUE(r->isActiveAndEnabled());

    int checked = 0, wrong = 0;
    // Steps that never land on the layers' edges (which sit on whole and half metres).
    for (float z = -84.13f; z < 84; z += 0.731f) {
        for (float x = -84.29f; x < 84; x += 0.677f) {
            int bakedHere = 0;
            bool nearEdge = false;
            const std::vector<Seen> want = topmost(layers, x, z, nearEdge);
            const std::vector<Seen> got = topmost(baked, x, z, nearEdge, &bakedHere);
            if (nearEdge) continue;
            if (want.empty()) {
                EXPECT_TRUE(got.empty()) << "baked ground where there was none at " << x << ", " << z << ": "
                                         << (got.empty() ? "" : got[0].renderer->gameObject()->path()) << " at "
                                         << (got.empty() ? 0 : got[0].height);
                continue;
            }
            ++checked;
            bool same = bakedHere == 1;
            if (same) {
                same = false;
                for (const Seen& w : want) same = same || looksLike(got[0], w);
            }
            if (!same && ++wrong <= 5) {
                const Seen& w = want[0];
                ADD_FAILURE() << "at " << x << ", " << z << " the ground showed " << w.renderer->gameObject()->path()
                              << " (" << w.renderer->texture << " at " << w.height << ", uv " << w.uv.x << " " << w.uv.y
                              << ")"
                              << (got.empty() ? std::string(" but the bake has a hole")
                                              : " but the bake shows " + got[0].renderer->texture + " at " +
                                                    std::to_string(got[0].height) + ", uv " +
                                                    std::to_string(got[0].uv.x) + " " + std::to_string(got[0].uv.y))
                              << ", covered " << bakedHere << " times";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked << " points";
    EXPECT_GT(checked, 10000);
}

INSTANTIATE_TEST_SUITE_P(Towns, BakedGroundTest, ::testing::Values(Town{"level1", 1, 30}, Town{"level2", 2, 40}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
