/*
 * Holds RGBA8 pictures in one flat byte array and does the pixel work on them: filling, alpha
 * blending, flipping and resampling. Each position comes from y * width + x, four bytes a pixel,
 * so width, height and the length of pixels must agree before a pixel is touched. Mipmap levels
 * come from halved, which averages even sizes directly and hands the rest to the slower bilinear
 * scaled.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Negative sizes become 0 before the product is taken, so it cannot wrap to a huge size_t. The
// parameter hides the method of the same name, hence this->.
Image::Image(int w, int h, glm::u8vec4 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    this->fill(fill);
}

// No bounds check here or in set: the caller keeps (x, y) within inside().
glm::u8vec4 Image::at(int x, int y) const {
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, glm::u8vec4 c) {
    uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(glm::u8vec4 c) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
}

// Parts of src that fall outside are skipped pixel by pixel, so x and y may be negative.
void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width) continue;
            const uint8_t* s = src.row(sy) + sx * 4;
            uint8_t* d = row(dy) + dx * 4;
            float sa = s[3] / 255.0f;
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                // Alpha is straight, so the weighted sum is divided by the resulting alpha. Red
                // 255 at alpha 128 over opaque black: sa is 0.502, oa is 1, and the red stored is
                // 128. When both pixels are fully transparent, oa is 0 and the colour becomes 0
                // instead of a division by zero.
                float c = oa > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / oa : 0;
                d[k] = static_cast<uint8_t>(std::clamp(c + 0.5f, 0.0f, 255.0f));
            }
            d[3] = static_cast<uint8_t>(std::clamp(oa * 255 + 0.5f, 0.0f, 255.0f));
        }
    }
}

void Image::flipVertically() {
    std::vector<uint8_t> tmp(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = row(y);
        uint8_t* b = row(height - 1 - y);
        std::copy(a, a + tmp.size(), tmp.begin());
        std::copy(b, b + tmp.size(), a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
}

Image Image::scaled(int w, int h) const {
    Image out(w, h);
    if (empty() || out.empty()) return out;
    for (int y = 0; y < h; ++y) {
        // Maps pixel centres to pixel centres. Going from 4 rows to 2, row 0 gives 0.5 * 4 / 2 -
        // 0.5 = 0.5, an even mix of rows 0 and 1. The clamp holds samples beyond the outer centres
        // on the edge pixels.
        float fy = std::clamp((y + 0.5f) * height / h - 0.5f, 0.0f, height - 1.0f);
        int y0 = static_cast<int>(fy);
        int y1 = std::min(y0 + 1, height - 1);
        float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            float fx = std::clamp((x + 0.5f) * width / w - 0.5f, 0.0f, width - 1.0f);
            int x0 = static_cast<int>(fx);
            int x1 = std::min(x0 + 1, width - 1);
            float tx = fx - x0;
            glm::vec4 c = glm::mix(glm::mix(glm::vec4(at(x0, y0)), glm::vec4(at(x1, y0)), tx),
                                   glm::mix(glm::vec4(at(x0, y1)), glm::vec4(at(x1, y1)), tx), ty);
            out.set(x, y, glm::u8vec4(glm::clamp(c + 0.5f, 0.0f, 255.0f)));
        }
    }
    return out;
}

Image Image::halved() const {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // A side of 1 or an odd side has no whole 2 x 2 blocks, so it is resampled instead.
    if (empty() || w * 2 != width || h * 2 != height) return scaled(w, h);
    // The common case, and the big pictures: the mean of each 2 x 2 block, each pair of a row
    // rounded, then the two rows' (as GPUs filter 8-bit textures).
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = row(2 * y);
        const uint8_t* b = row(2 * y + 1);
        uint8_t* o = out.row(y);
        // Both source pointers advance two pixels for each one written. Rounding up at each stage
        // matters: 0 and 1 over 0 and 0 give 1 and 0, then 1, where a single mean would round to
        // 0.
        for (int x = 0; x < w * 4; x += 4, a += 8, b += 8)
            for (int k = 0; k < 4; ++k)
                o[x + k] = static_cast<uint8_t>((((a[k] + a[k + 4] + 1) >> 1) + ((b[k] + b[k + 4] + 1) >> 1) + 1) >> 1);
    }
    return out;
}

glm::u8vec4 toBytes(const glm::vec4& colour) { return glm::u8vec4(glm::clamp(colour * 255.0f + 0.5f, 0.0f, 255.0f)); }

glm::vec4 toColour(glm::u8vec4 bytes) { return glm::vec4(bytes) / 255.0f; }

}  // namespace eng
