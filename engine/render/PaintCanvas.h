// Anti-aliased drawing into a picture for the generated interface art and textures:
// shapes given as signed distance functions (negative inside, in pixels; y grows downwards
// like Image rows), filled with a solid colour or vertical gradient, stroked, shadowed, and
// TrueType labels with outlines.
#pragma once
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Font;

// Signed distance in pixels at a point; negative inside.
using Sdf = std::function<float(glm::vec2)>;

struct Paint {
    glm::vec4 top{1};
    glm::vec4 bottom{1};
    float y0 = 0, y1 = 1;  // where the gradient runs (rows)

    static Paint solid(const glm::vec4& c) { return {c, c, 0, 1}; }
    static Paint vertical(const glm::vec4& top, const glm::vec4& bottom, float y0, float y1) {
        return {top, bottom, y0, y1};
    }
    glm::vec4 at(float y) const;
};

namespace sdf {
Sdf roundedRect(glm::vec2 min, glm::vec2 size, float radius);
Sdf circle(glm::vec2 centre, float radius);
Sdf ring(glm::vec2 centre, float radius, float thickness);
Sdf segment(glm::vec2 a, glm::vec2 b, float halfWidth);
Sdf polygon(std::vector<glm::vec2> points);  // any simple polygon, either winding
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf offset(Sdf a, glm::vec2 by);
Sdf grow(Sdf a, float by);
}  // namespace sdf

class PaintCanvas {
public:
    PaintCanvas(int width, int height, const glm::vec4& background = glm::vec4(0));
    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Sdf& shape, const Paint& paint);
    void stroke(const Sdf& shape, float width, const Paint& paint);  // centred on the outline
    // Soft shadow of the shape, moved by offset and blurred by radius pixels.
    void shadow(const Sdf& shape, glm::vec2 offset, float blur, const glm::vec4& colour);

    // Text laid out so the anchor's point of its box sits at `at` (pixels, y down).
    struct TextStyle {
        glm::vec4 colour{1};
        float outline = 0;
        glm::vec4 outlineColour{0, 0, 0, 1};
        glm::vec2 shadowOffset{0};
        float shadowBlur = 0;
        glm::vec4 shadowColour{0, 0, 0, 0.45f};
        Paint* gradient = nullptr;  // overrides colour when set
    };
    void text(const Font& font, std::string_view utf8, float pixelSize, glm::vec2 at, TextAnchor anchor,
              const TextStyle& style);

    // Per-pixel paint from a function of the pixel's centre.
    void shade(const std::function<glm::vec4(glm::vec2)>& f);
    // Draws coverage (0..1 per pixel, width_ x height_) with a paint.
    void blend(std::span<const float> coverage, const Paint& paint);
    Image toImage() const;

private:
    void over(int x, int y, const glm::vec4& straight, float coverage);
    std::vector<float> coverageOf(const Sdf& shape) const;

    int width_, height_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

// Box blur of a coverage map in place, repeated for a softer, near-Gaussian edge.
void blurCoverage(std::vector<float>& c, int width, int height, float radius);

}  // namespace eng
