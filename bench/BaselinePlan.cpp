#include "BaselinePlan.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

BaselinePlan::Vertex vertexAt(float x, float y) {
    // A gently curved surface, so the light changes across the screen as on real geometry.
    const float nx = 0.3f * std::sin(x * 0.011f), ny = 0.3f * std::cos(y * 0.013f);
    const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
    return {x, y, nx / len, ny / len, 1.0f / len};
}

// Splits `total` into `parts` shares that differ by at most one, the larger ones first.
int64_t share(int64_t total, int64_t parts, int64_t i) { return total / parts + (i < total % parts ? 1 : 0); }

// One layer: a width × rows rectangle tiled by `cells` quads in bands of whole rows, so
// neighbouring bands meet on pixel edges and every pixel is covered once. `extraTriangle`
// splits one quad in three.
void addLayer(BaselinePlan& plan, int width, int rows, int64_t cells, bool extraTriangle) {
    const auto w = static_cast<double>(width);
    int64_t bands = std::llround(std::sqrt(static_cast<double>(cells) * rows / w));
    bands = std::clamp<int64_t>(bands, 1, std::min<int64_t>(rows, cells));
    for (int64_t b = 0; b < bands; ++b) {
        const auto y0 = static_cast<float>(b * rows / bands), y1 = static_cast<float>((b + 1) * rows / bands);
        const int64_t n = share(cells, bands, b);
        const auto base = static_cast<uint32_t>(plan.vertices.size());
        for (int64_t i = 0; i <= n; ++i) {
            const auto x = static_cast<float>(w * static_cast<double>(i) / static_cast<double>(n));
            plan.vertices.push_back(vertexAt(x, y0));
            plan.vertices.push_back(vertexAt(x, y1));
        }
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t b0 = base + 2 * static_cast<uint32_t>(i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            if (extraTriangle && b == 0 && i == 0) {
                const auto m = static_cast<uint32_t>(plan.vertices.size());
                const float x0 = plan.vertices[b0].x, x1 = plan.vertices[b1].x;
                plan.vertices.push_back(vertexAt((x0 + x1) * 0.5f, y0));
                plan.indices.insert(plan.indices.end(), {b0, m, t0, m, t1, t0, m, b1, t1});
                continue;
            }
            plan.indices.insert(plan.indices.end(), {b0, b1, t1, b0, t1, t0});
        }
    }
    plan.fragments += static_cast<int64_t>(width) * rows;
    ++plan.layers;
}

}  // namespace

BaselinePlan BaselinePlan::make(int width, int height, const BaselineCounts& counts) {
    BaselinePlan plan;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int64_t rows = std::max<int64_t>(1, std::llround(static_cast<double>(counts.fragments) / width));
    const int64_t layers = (rows + height - 1) / height;
    const int64_t triangles = std::max<int64_t>(counts.triangles, 2 * layers);
    const int64_t cells = triangles / 2;
    int64_t cellsLeft = cells, rowsLeft = rows;
    for (int64_t l = 0; l < layers; ++l) {
        const int64_t layerRows = share(rows, layers, l);
        // Cells follow the rows, each layer keeping at least one for every layer after it.
        int64_t layerCells = l + 1 == layers ? cellsLeft : cellsLeft * layerRows / rowsLeft;
        layerCells = std::clamp<int64_t>(layerCells, 1, cellsLeft - (layers - l - 1));
        addLayer(plan, width, static_cast<int>(layerRows), layerCells, l == 0 && triangles % 2 == 1);
        cellsLeft -= layerCells;
        rowsLeft -= layerRows;
    }
    const int64_t drawn = plan.triangles();
    const int64_t draws = std::clamp<int64_t>(counts.drawCalls, 1, drawn);
    uint32_t first = 0;
    for (int64_t d = 0; d < draws; ++d) {
        const auto count = static_cast<uint32_t>(3 * share(drawn, draws, d));
        plan.draws.push_back({first, count});
        first += count;
    }
    return plan;
}

}  // namespace bench
