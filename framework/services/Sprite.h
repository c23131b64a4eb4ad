// A picture (by its name in the picture library) with its size, and a sprite cut from it.
#pragma once
#include <string>

#include <glm/glm.hpp>

struct Texture2D {
    std::string picture;
    int width = 0;
    int height = 0;
};

struct Sprite {
    std::string picture;
    glm::vec4 rect{0, 0, 0, 0};  // x, y, width, height in pixels
    glm::vec2 pivot{0, 0};       // normalised, (0, 0) = lower-left corner
};
