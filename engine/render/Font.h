// One TrueType face (through stb_truetype): text layout shared by measuring, the devices'
// glyph atlases and the pictures that rasterise labels, so all three agree to the pixel.
// Sizes are em sizes in pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace eng {

// Glyphs of one size packed into one coverage mask, one byte per pixel, rows from the top
// (drawn as white with the coverage for alpha).
struct GlyphAtlas {
    struct Glyph {
        glm::vec2 atlasMin{0}, atlasMax{0};    // pixels in the mask, rows from the top
        glm::vec2 offsetMin{0}, offsetMax{0};  // quad corners from the pen on the baseline, y down
    };
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    std::vector<Glyph> glyphs;                        // by index from glyphIndex()
    std::vector<int32_t> latin;                       // codepoints 0..255 -> glyph index or -1
    std::vector<std::pair<char32_t, int32_t>> extra;  // sorted

    int find(char32_t cp) const;  // falls back to '?'
};

// Where one glyph of a laid-out text goes, relative to the text box's top-left corner (y down).
struct PlacedGlyph {
    char32_t codepoint;
    glm::vec2 pen;  // on the baseline
};

struct TextLayout {
    glm::vec2 size{0};
    std::vector<PlacedGlyph> glyphs;
    void clear() {
        size = glm::vec2(0);
        glyphs.clear();
    }
};

// Coverage mask of a rasterised text, one byte per pixel.
struct TextMask {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    glm::vec2 textSize{0};  // the laid-out box inside the mask (which adds padding around it)
};

class Font {
public:
    static std::unique_ptr<Font> load(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float ascent(float pixelSize) const;   // above the baseline, positive
    float descent(float pixelSize) const;  // below the baseline, positive
    float lineHeight(float pixelSize) const;
    float advance(char32_t cp, float pixelSize) const;
    bool hasGlyph(char32_t cp) const;

    // Lines split at '\n', each aligned inside the box by the anchor's column.
    void layout(std::string_view utf8, float pixelSize, TextAnchor anchor, TextLayout& out) const;
    glm::vec2 measure(std::string_view utf8, float pixelSize) const;

    // Baked once per size and kept; sizes beyond the atlas limit are drawn scaled from it.
    std::shared_ptr<const GlyphAtlas> atlas(int pixelSize) const;
    static int atlasSizeFor(float pixelSize);

    // Exact rasterisation at any size for generated pictures, with `padding` free pixels
    // on every side (room for outlines and shadows).
    TextMask rasterise(std::string_view utf8, float pixelSize, TextAnchor anchor, int padding = 0) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes one codepoint and advances i; malformed bytes give U+FFFD.
char32_t nextCodepoint(std::string_view s, size_t& i);

// The regular and bold faces used by devices and pictures. Defaults to DejaVu Sans from
// Debian's fonts-dejavu-core; DS_FONT_REGULAR / DS_FONT_BOLD or load() point elsewhere.
class FontLibrary {
public:
    static FontLibrary& shared();
    bool load(const std::string& regularPath, const std::string& boldPath, std::string* error = nullptr);
    // Bold falls back to regular; null when no font could be loaded.
    const Font* get(bool bold) const;
    static std::string defaultRegularPath();
    static std::string defaultBoldPath();

private:
    FontLibrary();
    mutable std::mutex mutex_;
    std::shared_ptr<Font> regular_;
    std::shared_ptr<Font> bold_;
};

}  // namespace eng
