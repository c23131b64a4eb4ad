// The bare renderer must issue what the game's frame issued: as many draw calls and
// triangles, and cover the requested pixels exactly once per layer, with no gap or double
// hit where its triangles meet (checked by rasterising the plan with OpenGL's fill rule).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BaselinePlan.h"

namespace {

using bench::BaselineCounts;
using bench::BaselinePlan;

// Pixel centres inside the triangle, with the top-left rule deciding centres on an edge (y up).
void rasterise(const BaselinePlan::Vertex& a0, const BaselinePlan::Vertex& b0, const BaselinePlan::Vertex& c0,
               int width, int height, std::vector<int>& hits) {
    struct P {
        double x, y;
    };
    P a{a0.x, a0.y}, b{b0.x, b0.y}, c{c0.x, c0.y};
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) std::swap(b, c);  // counter-clockwise from here on
    auto inside = [](P e0, P e1, P p) {
        const double w = (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
        if (w != 0) return w > 0;
        // Counter-clockwise with y up: a top edge runs leftwards, a left edge downwards.
        const bool top = e0.y == e1.y && e1.x < e0.x;
        const bool left = e1.y < e0.y;
        return top || left;
    };
    const int x0 = std::max(0, static_cast<int>(std::min({a.x, b.x, c.x})) - 1);
    const int x1 = std::min(width - 1, static_cast<int>(std::max({a.x, b.x, c.x})) + 1);
    const int y0 = std::max(0, static_cast<int>(std::min({a.y, b.y, c.y})) - 1);
    const int y1 = std::min(height - 1, static_cast<int>(std::max({a.y, b.y, c.y})) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const P p{x + 0.5, y + 0.5};
            if (inside(a, b, p) && inside(b, c, p) && inside(c, a, p)) ++hits[static_cast<size_t>(y * width + x)];
        }
}

struct Case {
    const char* what;
    int width, height;
    BaselineCounts asked;
    int64_t triangles;  // expected
    int draws;          // expected
    int layers;         // expected
};

class BaselinePlanTest : public ::testing::TestWithParam<Case> {};

TEST_P(BaselinePlanTest, IssuesTheGameFramesCountsAndCoversEachPixelOncePerLayer) {
    const Case& c = GetParam();
    const BaselinePlan plan = BaselinePlan::make(c.width, c.height, c.asked);
    EXPECT_EQ(plan.triangles(), c.triangles);
    ASSERT_EQ(static_cast<int>(plan.draws.size()), c.draws);
    EXPECT_EQ(plan.layers, c.layers);
    uint32_t next = 0;
    for (const BaselinePlan::Draw& d : plan.draws) {
        EXPECT_EQ(d.firstIndex, next);
        EXPECT_GT(d.indexCount, 0u);
        EXPECT_EQ(d.indexCount % 3, 0u);
        next += d.indexCount;
    }
    EXPECT_EQ(next, plan.indices.size());

    const int64_t rows = std::max<int64_t>(1, (c.asked.fragments + c.width / 2) / c.width);
    EXPECT_EQ(plan.fragments, rows * c.width);
    std::vector<int> hits(static_cast<size_t>(c.width * c.height), 0);
    for (size_t i = 0; i < plan.indices.size(); i += 3)
        rasterise(plan.vertices[plan.indices[i]], plan.vertices[plan.indices[i + 1]],
                  plan.vertices[plan.indices[i + 2]], c.width, c.height, hits);
    int64_t total = 0;
    for (int h : hits) {
        total += h;
        EXPECT_LE(h, plan.layers);
    }
    EXPECT_EQ(total, plan.fragments);
    // The bottom row lies under every layer.
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(hits[static_cast<size_t>(x)], plan.layers) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BaselinePlanTest,
    ::testing::Values(Case{"three layers, odd triangles", 64, 40, {7, 1001, 64 * 40 * 2 + 64 * 5}, 1001, 7, 3},
                      // 128 cells across 64 pixels: cell edges fall on pixel centres.
                      Case{"one full layer, edges on pixel centres", 64, 40, {3, 256, 64 * 40}, 256, 3, 1},
                      Case{"one row, one draw", 64, 40, {1, 2, 64}, 2, 1, 1},
                      Case{"more draws than triangles", 37, 23, {50, 20, 37 * 23}, 20, 20, 1},
                      Case{"fewer triangles than two per layer", 10, 10, {1, 1, 250}, 6, 1, 3},
                      Case{"no fragments asked: one row", 16, 16, {4, 40, 0}, 40, 4, 1}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.what;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

}  // namespace
