/*
 * Turns distance functions and text into coverage maps, one value from 0 to 1 per pixel, and
 * composites them with a paint. Shapes pass through coverageOf, text through Font::rasterise, and
 * shadows also through blurCoverage; blend then hands each pixel to over. Colours come in with
 * straight alpha but are stored premultiplied, and toImage converts them back. Later calls draw on
 * top of earlier ones.
 */
#include "engine/render/PaintCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace eng {

glm::vec4 Paint::at(float y) const {
    // Equal rows would divide by zero below, so the top colour wins.
    if (y1 == y0) return top;
    // Rows beyond the ends keep the end colours. With y0 = 10 and y1 = 20, row 15 gives t = 0.5.
    float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
    return glm::mix(top, bottom, t);
}

namespace sdf {

Sdf roundedRect(glm::vec2 min, glm::vec2 size, float radius) {
    glm::vec2 half = size * 0.5f;
    glm::vec2 centre = min + half;
    // A corner cannot be rounder than half the shorter side; a larger radius gives a pill or a
    // circle.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return [=](glm::vec2 p) {
        // Symmetry folds the point into one quadrant, measured from the box shrunk by the radius.
        // For a 10 x 10 box at the origin with radius 0, point (12, 5) gives q = (2, -5) and a
        // distance of 2.
        glm::vec2 q = glm::abs(p - centre) - half + radius;
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Sdf circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf ring(glm::vec2 centre, float radius, float thickness) {
    // Zero at both edges, radius plus and minus half the thickness.
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f; };
}

Sdf segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
    return [=](glm::vec2 p) {
        glm::vec2 pa = p - a, ba = b - a;
        // How far along a to b the nearest point lies. The lower bound on the divisor lets a
        // segment with a equal to b become a round dot.
        float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - halfWidth;
    };
}

Sdf polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        size_t n = v.size();
        // Fewer than three points enclose nothing: everywhere counts as far outside.
        if (n < 3) return 1e9f;
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1;
        // j trails i by one, starting at the last point, so the closing edge is included. d keeps
        // the smallest squared distance to an edge, and one root is taken at the end.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            glm::vec2 e = v[j] - v[i], w = p - v[i];
            glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            // Each edge that a horizontal ray from p crosses flips the sign, so an odd number of
            // crossings means inside, whichever way the points wind.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}
Sdf subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, leaving the part of a that b does not cover.
    return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf offset(Sdf a, glm::vec2 by) {
    // Moving the shape by `by` means sampling it at the point moved back.
    return [=](glm::vec2 p) { return a(p - by); };
}
Sdf grow(Sdf a, float by) {
    return [=](glm::vec2 p) { return a(p) - by; };
}

}  // namespace sdf

PaintCanvas::PaintCanvas(int width, int height, const glm::vec4& background)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, glm::vec4(glm::vec3(background) * background.a, background.a)) {}

void PaintCanvas::over(int x, int y, const glm::vec4& c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    // No bounds check here: callers loop within the canvas.
    glm::vec4& d = pixels_[static_cast<size_t>(y) * width_ + x];
    // Premultiplied source-over. White at coverage 0.5 on opaque black gives colour 0.5 and alpha
    // 0.5 + 0.5 = 1.
    d = glm::vec4(glm::vec3(c) * a, a) + d * (1 - a);
}

std::vector<float> PaintCanvas::coverageOf(const Sdf& shape) const {
    std::vector<float> cov(static_cast<size_t>(width_) * height_);
    // Sampled at pixel centres, the edge becomes a ramp one pixel wide: distance 0 covers 0.5,
    // half a pixel inside covers 1, half a pixel outside covers 0.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            cov[static_cast<size_t>(y) * width_ + x] = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
    return cov;
}

void PaintCanvas::blend(std::span<const float> coverage, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        glm::vec4 c = paint.at(y + 0.5f);
        for (int x = 0; x < width_; ++x) over(x, y, c, coverage[static_cast<size_t>(y) * width_ + x]);
    }
}

void PaintCanvas::fill(const Sdf& shape, const Paint& paint) { blend(coverageOf(shape), paint); }

void PaintCanvas::stroke(const Sdf& shape, float width, const Paint& paint) {
    float half = width * 0.5f;
    // The absolute distance makes a band around the outline, half the width to each side.
    fill([&](glm::vec2 p) { return std::abs(shape(p)) - half; }, paint);
}

void blurCoverage(std::vector<float>& c, int width, int height, float radius) {
    // Half width of the box. Radius 5 gives r = 3, a window of 7 pixels; below about 0.85 it
    // rounds to 0 and nothing is blurred.
    int r = static_cast<int>(std::round(radius / 1.7f));
    if (r <= 0) return;
    std::vector<float> tmp(c.size());
    for (int iteration = 0; iteration < 3; ++iteration) {
        for (int y = 0; y < height; ++y) {
            float sum = 0;
            // Fills the window for x = 0; samples past the border repeat the edge pixel.
            for (int x = -r; x <= r; ++x) sum += c[static_cast<size_t>(y) * width + std::clamp(x, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                tmp[static_cast<size_t>(y) * width + x] = sum / (2 * r + 1);
                // Slides the window one pixel instead of summing it again, so the cost does not
                // grow with r.
                sum += c[static_cast<size_t>(y) * width + std::min(x + r + 1, width - 1)];
                sum -= c[static_cast<size_t>(y) * width + std::max(x - r, 0)];
            }
        }
        // The columns go from tmp back into c, so every iteration ends with its result in c.
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int y = -r; y <= r; ++y) sum += tmp[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + x];
            for (int y = 0; y < height; ++y) {
                c[static_cast<size_t>(y) * width + x] = sum / (2 * r + 1);
                sum += tmp[static_cast<size_t>(std::min(y + r + 1, height - 1)) * width + x];
                sum -= tmp[static_cast<size_t>(std::max(y - r, 0)) * width + x];
            }
        }
    }
}

void PaintCanvas::shadow(const Sdf& shape, glm::vec2 offset, float blur, const glm::vec4& colour) {
    std::vector<float> cov = coverageOf(sdf::offset(shape, offset));
    blurCoverage(cov, width_, height_, blur);
    blend(cov, Paint::solid(colour));
}

void PaintCanvas::text(const Font& font, std::string_view utf8, float pixelSize, glm::vec2 at, TextAnchor anchor,
                       const TextStyle& style) {
    // Room around the glyphs for outline and shadow. Outline 2, blur 3 and offset (3, 4) need 2 +
    // 3 + 5, plus 2, so 12.
    int pad = static_cast<int>(std::ceil(style.outline + style.shadowBlur + glm::length(style.shadowOffset))) + 2;
    TextMask mask = font.rasterise(utf8, pixelSize, anchor, pad);
    // Relies on anchors being numbered row by row, three to a row: 5 is column 2, row 1, which
    // moves the box left by its width and up by half its height.
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // Top-left of the laid-out box on the canvas, then of the padded mask.
    glm::vec2 boxMin = at - mask.textSize * glm::vec2(column * 0.5f, row * 0.5f);
    int ox = static_cast<int>(std::round(boxMin.x)) - pad - 1;
    int oy = static_cast<int>(std::round(boxMin.y)) - pad - 1;

    // Copies a mask into a map of the canvas's size, as blend expects; whatever falls outside the
    // canvas is cut off.
    auto place = [&](const std::vector<float>& m, glm::ivec2 shift) {
        std::vector<float> cov(static_cast<size_t>(width_) * height_, 0.0f);
        for (int y = 0; y < mask.height; ++y) {
            int cy = oy + y + shift.y;
            if (cy < 0 || cy >= height_) continue;
            for (int x = 0; x < mask.width; ++x) {
                int cx = ox + x + shift.x;
                if (cx < 0 || cx >= width_) continue;
                cov[static_cast<size_t>(cy) * width_ + cx] = m[static_cast<size_t>(y) * mask.width + x];
            }
        }
        return cov;
    };
    std::vector<float> glyphs(mask.alpha.size());
    for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = mask.alpha[i] / 255.0f;

    // Outline: the glyphs grown by the outline width (a dilation over a disc).
    std::vector<float> outlined = glyphs;
    if (style.outline > 0) {
        int r = static_cast<int>(std::ceil(style.outline));
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                float best = 0;
                for (int dy = -r; dy <= r && best < 1; ++dy) {
                    int sy = y + dy;
                    if (sy < 0 || sy >= mask.height) continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        int sx = x + dx;
                        if (sx < 0 || sx >= mask.width) continue;
                        float weight =
                            std::clamp(style.outline + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                        // The weight fades over the disc's last pixel: with outline 2, a full
                        // glyph pixel 2 away gives 0.5 and one 3 away gives 0.
                        best = std::max(best, glyphs[static_cast<size_t>(sy) * mask.width + sx] * weight);
                    }
                }
                outlined[static_cast<size_t>(y) * mask.width + x] = best;
            }
        }
    }
    // Shadow, outline and glyphs are blended in that order, each over the last. The shadow is cast
    // by the outlined shape.
    if (style.shadowColour.a > 0 && (style.shadowOffset != glm::vec2(0) || style.shadowBlur > 0)) {
        std::vector<float> shadowMask = outlined;
        blurCoverage(shadowMask, mask.width, mask.height, style.shadowBlur);
        blend(place(shadowMask, glm::ivec2(glm::round(style.shadowOffset))), Paint::solid(style.shadowColour));
    }
    if (style.outline > 0) blend(place(outlined, {0, 0}), Paint::solid(style.outlineColour));
    // A gradient's y0 and y1 are canvas rows, not rows of the text box.
    Paint paint = style.gradient ? *style.gradient : Paint::solid(style.colour);
    blend(place(glyphs, {0, 0}), paint);
}

void PaintCanvas::shade(const std::function<glm::vec4(glm::vec2)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) over(x, y, f({x + 0.5f, y + 0.5f}), 1.0f);
}

Image PaintCanvas::toImage() const {
    Image img(width_, height_);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const glm::vec4& p = pixels_[i];
        // Divides the alpha back out; a pixel with almost none becomes transparent black rather
        // than dividing by zero.
        glm::vec4 straight = p.a > 1e-6f ? glm::vec4(glm::vec3(p) / p.a, p.a) : glm::vec4(0);
        glm::u8vec4 b = toBytes(straight);
        std::copy(&b[0], &b[0] + 4, img.pixels.data() + i * 4);
    }
    return img;
}

}  // namespace eng
