/*
 * Turns encoded picture bytes into an Image and an Image into PNG bytes, through stb. Loading
 * reads the whole file and passes it to decode, which checks the header's size before it decodes
 * any pixels. Saving encodes in memory first, so an image that cannot be encoded leaves the disk
 * untouched. Failures return false, with a reason when the caller supplied a string for it.
 */
#include "engine/render/ImageIO.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

// The implementations of stb_image and stb_image_write come from Debian's libstb, linked
// through pkg-config; defining the implementation macros here as well would duplicate them.
#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {
namespace {

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Pictures beyond this are refused before decoding so a hostile header cannot ask for gigabytes.
constexpr int kMaxSide = 16384;

}  // namespace

bool ImageIO::decode(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    if (bytes.empty()) {
        fail(error, "empty picture data");
        return false;
    }
    // stb takes the length as an int, so the size must fit before the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        fail(error, "picture data too large");
        return false;
    }
    int w = 0, h = 0, comp = 0;
    int len = static_cast<int>(bytes.size());
    // Reads only the header, which gives the dimensions to check before the full decode allocates
    // its pixels.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
        const char* why = stbi_failure_reason();
        fail(error, std::string("not a readable picture: ") + (why ? why : "unknown format"));
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        fail(error, "picture size out of range: " + std::to_string(w) + "x" + std::to_string(h));
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; comp still reports the file's own channel
    // count, so it must not be used to size the copy.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        fail(error, std::string("picture could not be decoded: ") + (why ? why : "corrupt data"));
        return false;
    }
    // out is first touched here, so a failed decode leaves the caller's image as it was. The
    // pixels are copied because the buffer belongs to stb and is freed just below.
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool ImageIO::load(const std::string& path, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open " + path);
        return false;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!decode(bytes, out, &why)) {
        fail(error, path + ": " + why);
        return false;
    }
    return true;
}

std::vector<uint8_t> ImageIO::encodePng(const Image& image) {
    std::vector<uint8_t> result;
    // A pixel array shorter than its dimensions claim is refused, since stb would read past its
    // end.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return result;
    // Appends, so the output may arrive in several pieces. It captures nothing and gets the vector
    // through context, because stb wants a plain function pointer.
    auto sink = [](void* context, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        auto* b = static_cast<uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    stbi_write_png_to_func(sink, &result, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    return result;
}

bool ImageIO::savePng(const std::string& path, const Image& image, std::string* error) {
    std::vector<uint8_t> png = encodePng(image);
    if (png.empty()) {
        fail(error, "nothing to save");
        return false;
    }
    // Written beside the target and renamed so a reader never sees half a file.
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream, flushing its buffer, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            fail(error, "cannot write " + path);
            return false;
        }
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) {
            fail(error, "cannot write " + path);
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        fail(error, "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace eng
