// Reading PNG and JPEG pictures and writing PNG screenshots. Bad input of any kind comes back
// as a false result with a reason, never as a crash.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

class ImageIO {
public:
    static bool decode(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);
    static bool load(const std::string& path, Image& out, std::string* error = nullptr);
    // Empty when the image is empty.
    static std::vector<uint8_t> encodePng(const Image& image);
    static bool savePng(const std::string& path, const Image& image, std::string* error = nullptr);
};

}  // namespace eng
