/*
 * Paints a picture pixel by pixel into an RGB buffer and saves it as a JPEG. For each pixel the
 * layers are tried from back to front (sky, sun, far hills, near hills, pterosaur), and a later
 * one replaces or blends over the colour so far, so the order of the steps decides what covers
 * what. Positions are fractions of the width and height, which lets the scene scale with the
 * image.
 */
#include "tools/maker-server/PromoImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Signed side of p relative to the edge a-b, for the triangle test.
float side(float px, float py, float ax, float ay, float bx, float by) {
    return (px - bx) * (ay - by) - (ax - bx) * (py - by);
}

// A point is outside when it lies on different sides of two edges. Testing for mixed signs works
// for corners in either turning order, and a point on an edge counts as inside.
bool inTriangle(float px, float py, const float t[6]) {
    const float d1 = side(px, py, t[0], t[1], t[2], t[3]);
    const float d2 = side(px, py, t[2], t[3], t[4], t[5]);
    const float d3 = side(px, py, t[4], t[5], t[0], t[1]);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

bool writePromoImage(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const Rgb top{0.16f, 0.12f, 0.38f}, horizon{0.98f, 0.55f, 0.30f};
    const Rgb sun{1.0f, 0.86f, 0.45f}, hillFar{0.36f, 0.20f, 0.36f}, hillNear{0.13f, 0.10f, 0.20f};
    const Rgb wing{0.08f, 0.06f, 0.12f};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The pterosaur: two swept wings and a crested head, as triangles in unit coordinates.
    const float shapes[][6] = {
        {0.50f, 0.38f, 0.22f, 0.26f, 0.47f, 0.44f},  // left wing
        {0.50f, 0.38f, 0.80f, 0.24f, 0.54f, 0.44f},  // right wing
        {0.47f, 0.44f, 0.56f, 0.44f, 0.50f, 0.52f},  // body
        {0.52f, 0.40f, 0.64f, 0.43f, 0.53f, 0.45f},  // beak
        {0.52f, 0.40f, 0.46f, 0.33f, 0.53f, 0.42f},  // crest
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;  // v grows downwards
            // The sky reaches the horizon colour at v = 0.75 and keeps it below. Halfway, at v =
            // 0.375, red is 0.57, midway between 0.16 and 0.98.
            Rgb c = mix(top, horizon, std::clamp(v / 0.75f, 0.0f, 1.0f));
            // The factor w / h measures dx in image heights like dy, so the sun stays round: at
            // 600 x 372 its radius of 0.16 is about 60 pixels both ways.
            const float dx = (u - 0.72f) * w / h, dy = v - 0.62f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 0.16f)
                c = sun;
            else if (d < 0.26f)
                c = mix(sun, c, (d - 0.16f) / 0.10f);
            // The sine moves the ridge between v = 0.60 and 0.72; everything below it is hill.
            if (v > 0.66f + 0.06f * std::sin(u * 7.0f + 1.0f)) c = hillFar;
            if (v > 0.78f + 0.05f * std::sin(u * 11.0f + 4.0f)) c = hillNear;
            for (const auto& t : shapes)
                if (inTriangle(u, v, t)) c = wing;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            // Clamped before the cast, because converting a float outside the range of uint8_t is
            // undefined. Fractions are cut off: 0.5 becomes 127.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
        }
    }
    return stbi_write_jpg(path.c_str(), width, height, 3, pixels.data(), 90) != 0;
}
