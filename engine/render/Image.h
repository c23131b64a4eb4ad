// An RGBA8 picture in memory, rows from the top. Textures, screenshots and the generated
// interface pictures all travel as one of these.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, straight (not premultiplied) alpha

    Image() = default;
    Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    glm::u8vec4 at(int x, int y) const;
    void set(int x, int y, glm::u8vec4 c);
    uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }

    void fill(glm::u8vec4 c);
    // Draws src over this image with its top-left corner at (x, y), alpha blended.
    void blit(const Image& src, int x, int y);
    void flipVertically();
    Image scaled(int w, int h) const;  // bilinear
    // The next smaller level of a mipmap chain: half the size (rounded down, at least 1), each
    // pixel sampled bilinearly at its centre, so even sizes average 2 x 2 blocks.
    Image halved() const;
};

glm::u8vec4 toBytes(const glm::vec4& colour);
glm::vec4 toColour(glm::u8vec4 bytes);

}  // namespace eng
