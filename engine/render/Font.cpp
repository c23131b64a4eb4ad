// TrueType text through stb_truetype. Sections:
//   glyphs     the baked code points, glyph lookup, UTF-8 decoding
//   loading    fonts from files and bytes
//   layout     line height, laying out and measuring text
//   atlases    glyph atlases per pixel size, cached
//   masks      text rasterised into coverage masks
//   library    the game's regular and bold fonts

#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>

// The stb_truetype implementation is compiled into Debian's libstb, which we link.
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

// ---- glyphs ----------------------------------------------------------------------------

// Glyphs baked beyond Latin-1: punctuation and symbols our texts use.
constexpr char32_t kExtraCodepoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122,
    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0x2715, 0xFFFD,
};

// Largest em size baked into an atlas. Bigger text uses this atlas with its quads scaled up: 200
// px text is drawn from the 128 px atlas at 200 / 128 = 1.5625.
constexpr int kMaxAtlasSize = 128;
constexpr size_t kAtlasCacheSize = 12;

}  // namespace

// info keeps a raw pointer into bytes, so bytes must not be resized or replaced once the font is
// initialised. The mutex guards only the atlases list; the other fields are filled by fromBytes
// and only read afterwards, which is why measuring and layout take no lock.
struct Font::Impl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    std::vector<int> latinAdvance;             // font units, codepoints 0..255
    mutable std::mutex mutex;
    mutable std::list<std::shared_ptr<const GlyphAtlas>> atlases;  // most recently used first

    // Maps the em square, not ascent to descent, to pixelSize. With 2048 units per em, 16 px gives
    // 1/128, so an advance of 1024 units is 8 pixels.
    float scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }
    // Stays in font units so that one table serves all sizes. Latin-1 comes from the table; other
    // codepoints are looked up in the font on each call.
    int advanceUnits(char32_t cp) const {
        if (cp < 256) return latinAdvance[cp];
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        return adv;
    }
};

// Returns an index into glyphs. A Latin-1 codepoint that was not baked, such as a control code,
// holds -1 and falls through to '?', as does a symbol absent from extra.
int GlyphAtlas::find(char32_t cp) const {
    if (cp < latin.size()) {
        int i = latin[cp];
        if (i >= 0) return i;
    } else {
        auto it =
            std::lower_bound(extra.begin(), extra.end(), cp, [](const auto& e, char32_t c) { return e.first < c; });
        if (it != extra.end() && it->first == cp) return it->second;
    }
    // An atlas whose latin table was not filled gives -1, so callers must check for a negative
    // index before using it.
    return latin.size() > '?' ? latin['?'] : -1;
}

// Needs i < s.size(). At least one byte is consumed per call, so loops over a text end even on
// malformed input. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
char32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extraBytes = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extraBytes = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extraBytes = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extraBytes = 3;
        cp = b0 & 0x07;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a lead byte from 0xF8 up: only that byte is
        // consumed.
        return 0xFFFD;
    }
    for (int k = 0; k < extraBytes; ++k) {
        // The byte that breaks the sequence is left unread, so the next call starts on it: C3 41
        // gives U+FFFD and then 'A'.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Surrogate halves and values past the end of Unicode can be written in these bit patterns but
    // are not characters: F4 90 80 80 would be 0x110000.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// ---- loading ---------------------------------------------------------------------------

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font " + path;
        return nullptr;
    }
    // Read at its size: grown a byte at a time, the buffer would keep up to twice the file.
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure. Then, as for an empty file, bytes stays empty and fromBytes
    // refuses it for being under 12 bytes.
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        // Cut to what was really read, so a short read does not leave zeros at the end that pass
        // for font data.
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    std::string why;
    auto font = fromBytes(std::move(bytes), &why);
    if (!font && error) *error = path + ": " + why;
    return font;
}

std::unique_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The bytes move to their final place before stbtt_InitFont, which stores a pointer to them.
    impl->bytes = std::move(bytes);
    // stb_truetype trusts the table directory, so at least check it fits before handing it over.
    if (impl->bytes.size() < 12) {
        if (error) *error = "not a TrueType font";
        return nullptr;
    }
    // Picks the first face: offset 0 in a plain font file, the first entry's offset in a
    // collection, negative when the data is neither.
    int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        if (error) *error = "not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl->latinAdvance.resize(256);
    for (int cp = 0; cp < 256; ++cp) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl->info, cp, &adv, &lsb);
        impl->latinAdvance[cp] = adv;
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::move(impl);
    return font;
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

float Font::ascent(float pixelSize) const { return impl_->ascent * impl_->scale(pixelSize); }
// The font stores its descent as a negative number below the baseline; the sign is turned to
// return a positive distance.
float Font::descent(float pixelSize) const { return -impl_->descent * impl_->scale(pixelSize); }
// ---- layout ----------------------------------------------------------------------------

float Font::lineHeight(float pixelSize) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(pixelSize);
}
float Font::advance(char32_t cp, float pixelSize) const { return impl_->advanceUnits(cp) * impl_->scale(pixelSize); }
bool Font::hasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

// Works in two passes, because a line can only be aligned once the widest line is known. The first
// places all lines from the left and ends each with a '\n' marker holding its width; the second
// shifts the glyphs and removes the markers. Empty text still counts as one line, with zero width
// and a line's height.
void Font::layout(std::string_view utf8, float pixelSize, TextAnchor anchor, TextLayout& out) const {
    out.clear();
    if (pixelSize <= 0) return;
    float s = impl_->scale(pixelSize);
    float asc = impl_->ascent * s;
    float lineH = lineHeight(pixelSize);
    // Anchors run three to a row, so the remainder is the column: 0 left, 1 centre, 2 right.
    int column = static_cast<int>(anchor) % 3;

    int line = 0;
    float pen = 0, widest = 0;
    auto finishLine = [&]() {
        widest = std::max(widest, pen);
        // Newlines from the text are not stored as glyphs, so a '\n' in the list can only be one
        // of these markers.
        out.glyphs.push_back({U'\n', {pen, 0}});  // marks the line's width until aligned
        pen = 0;
        ++line;
    };
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodepoint(utf8, i);
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            finishLine();
            continue;
        }
        out.glyphs.push_back({cp, {pen, asc + line * lineH}});
        pen += impl_->advanceUnits(cp) * s;
    }
    // The last line has no newline of its own. This call also makes line the number of lines,
    // which the height below relies on.
    finishLine();

    // The line gap counts between lines but not after the last one. measure() must arrive at the
    // same size.
    out.size = {widest, asc + impl_->descent * -s + (line - 1) * lineH};
    // Second pass: shift each line by its slack and drop the markers.
    size_t write = 0, begin = 0;
    for (size_t k = 0; k < out.glyphs.size(); ++k) {
        if (out.glyphs[k].codepoint != U'\n') continue;
        float slack = widest - out.glyphs[k].pen.x;
        float shift = column == 0 ? 0 : column == 1 ? slack * 0.5f : slack;
        for (size_t g = begin; g < k; ++g) {
            PlacedGlyph p = out.glyphs[g];
            p.pen.x += shift;
            out.glyphs[write++] = p;
        }
        begin = k + 1;
    }
    out.glyphs.resize(write);
}

// Repeats the first pass of layout() without storing glyphs. A change to how either one treats
// '\r', newlines or advances has to be made in both, or boxes and drawn text disagree.
glm::vec2 Font::measure(std::string_view utf8, float pixelSize) const {
    if (pixelSize <= 0) return glm::vec2(0);
    float s = impl_->scale(pixelSize);
    float pen = 0, widest = 0;
    int lines = 1;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodepoint(utf8, i);
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++lines;
            continue;
        }
        pen += impl_->advanceUnits(cp) * s;
    }
    widest = std::max(widest, pen);
    return {widest, (impl_->ascent - impl_->descent) * s + (lines - 1) * lineHeight(pixelSize)};
}

// ---- atlases ---------------------------------------------------------------------------

int Font::atlasSizeFor(float pixelSize) {
    int size = static_cast<int>(std::lround(pixelSize));
    // Large sizes go to the nearest multiple of 8, so text that grows smoothly does not bake an
    // atlas per pixel: 51 gives 55 / 8 * 8 = 48, and 52 gives 56.
    if (size > 48) size = (size + 4) / 8 * 8;
    return std::clamp(size, 4, kMaxAtlasSize);
}

std::shared_ptr<const GlyphAtlas> Font::atlas(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 4, kMaxAtlasSize);
    // Held through the whole bake, so two threads asking for the same size bake it once. Nothing
    // called below may lock this mutex again; hasGlyph does not.
    std::lock_guard lock(impl_->mutex);
    for (auto it = impl_->atlases.begin(); it != impl_->atlases.end(); ++it) {
        if ((*it)->pixelSize == pixelSize) {
            // Relinks the entry at the front without copying it, keeping the list in order of use
            // for the eviction below.
            impl_->atlases.splice(impl_->atlases.begin(), impl_->atlases, it);
            return impl_->atlases.front();
        }
    }

    std::vector<int> extras(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
    std::vector<stbtt_packedchar> ascii(95), latin1(96), more(extras.size());
    stbtt_pack_range ranges[3] = {};
    // STBTT_POINT_SIZE makes stb_truetype read the size as an em size, as scale() does. A plain
    // number would mean ascent to descent, and the glyphs would not fit the advances used by
    // layout().
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1] = ranges[0];
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin1.data();
    ranges[2] = ranges[0];
    // Not used: this range takes its codepoints from the array set on the next line.
    ranges[2].first_unicode_codepoint_in_range = 0;
    ranges[2].array_of_unicode_codepoints = extras.data();
    ranges[2].num_chars = static_cast<int>(extras.size());
    ranges[2].chardata_for_range = more.data();

    auto result = std::make_shared<GlyphAtlas>();
    result->pixelSize = pixelSize;
    std::vector<uint8_t> coverage;
    int side = 128;
    // Doubles the side until all three ranges fit, starting each try from a cleared mask. At 4096
    // the result is taken as it is.
    for (;; side *= 2) {
        coverage.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) break;
        bool ok = stbtt_PackFontRanges(&pc, impl_->bytes.data(), 0, ranges, 3) != 0;
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }
    result->width = result->height = side;
    result->coverage = std::move(coverage);

    result->latin.assign(256, -1);
    auto add = [&](char32_t cp, const stbtt_packedchar& pc) {
        GlyphAtlas::Glyph g;
        g.atlasMin = {pc.x0, pc.y0};
        g.atlasMax = {pc.x1, pc.y1};
        g.offsetMin = {pc.xoff, pc.yoff};
        g.offsetMax = {pc.xoff2, pc.yoff2};
        result->glyphs.push_back(g);
        auto index = static_cast<int32_t>(result->glyphs.size() - 1);
        if (cp < 256)
            result->latin[cp] = index;
        else
            result->extra.emplace_back(cp, index);
    };
    // Glyph indices follow the order of adding: space is 0, '?' (63) is 31, and codepoint 160 is
    // 95.
    for (int k = 0; k < 95; ++k) add(32 + k, ascii[k]);
    for (int k = 0; k < 96; ++k) add(160 + k, latin1[k]);
    for (size_t k = 0; k < extras.size(); ++k) {
        // Symbols the font lacks are left out, so find() gives '?' for them instead of the font's
        // missing-glyph shape.
        if (hasGlyph(extras[k])) add(extras[k], more[k]);
    }
    // find() does a binary search, so the pairs must be ascending whatever the order of
    // kExtraCodepoints.
    std::sort(result->extra.begin(), result->extra.end());

    impl_->atlases.push_front(result);
    // Drops the least recently used atlas from the cache only; a caller still holding its
    // shared_ptr keeps it alive.
    if (impl_->atlases.size() > kAtlasCacheSize) impl_->atlases.pop_back();
    return result;
}

// ---- masks -----------------------------------------------------------------------------

TextMask Font::rasterise(std::string_view utf8, float pixelSize, TextAnchor anchor, int padding) const {
    TextMask mask;
    TextLayout lay;
    layout(utf8, pixelSize, anchor, lay);
    padding = std::max(padding, 0);
    mask.textSize = lay.size;
    // The extra 2 leaves one pixel on each side for soft glyph edges, matching the + 1 added to
    // the pen below. A text 30.2 wide with padding 4 gives 31 + 8 + 2 = 41.
    mask.width = static_cast<int>(std::ceil(lay.size.x)) + 2 * padding + 2;
    mask.height = static_cast<int>(std::ceil(lay.size.y)) + 2 * padding + 2;
    mask.alpha.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    if (lay.glyphs.empty()) return mask;
    float s = impl_->scale(pixelSize);
    std::vector<uint8_t> glyphPixels;
    for (const PlacedGlyph& g : lay.glyphs) {
        if (g.codepoint == U' ') continue;
        int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(g.codepoint));
        // The same fallback as GlyphAtlas::find, so a picture and the screen show '?' for the same
        // missing character.
        if (glyph == 0) glyph = stbtt_FindGlyphIndex(&impl_->info, '?');
        float px = g.pen.x + padding + 1, py = g.pen.y + padding + 1;
        // The pen is split so that glyphs keep their subpixel place: at 12.25 the shape is
        // rasterised shifted by 0.25 and then copied from whole pixel 12.
        float fx = px - std::floor(px), fy = py - std::floor(py);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&impl_->info, glyph, s, s, fx, fy, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) continue;
        glyphPixels.assign(static_cast<size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmapSubpixel(&impl_->info, glyphPixels.data(), w, h, w, s, s, fx, fy, glyph);
        int ox = static_cast<int>(std::floor(px)) + x0;
        int oy = static_cast<int>(std::floor(py)) + y0;
        for (int y = 0; y < h; ++y) {
            int my = oy + y;
            // Glyphs may reach outside their advance box; what falls beyond the mask is cut off.
            if (my < 0 || my >= mask.height) continue;
            for (int x = 0; x < w; ++x) {
                int mx = ox + x;
                if (mx < 0 || mx >= mask.width) continue;
                uint8_t& d = mask.alpha[static_cast<size_t>(my) * mask.width + mx];
                // Neighbouring glyphs can overlap, so coverage is added as int and capped: 200 +
                // 100 gives 255, where a byte would wrap to 44.
                d = static_cast<uint8_t>(std::min(255, d + glyphPixels[static_cast<size_t>(y) * w + x]));
            }
        }
    }
    return mask;
}

// ---- library ---------------------------------------------------------------------------

FontLibrary& FontLibrary::shared() {
    // Built on the first call, which is when the default fonts are read from disk.
    static FontLibrary library;
    return library;
}

std::string FontLibrary::defaultRegularPath() {
    const char* env = std::getenv("DS_FONT_REGULAR");
    return env && *env ? env : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string FontLibrary::defaultBoldPath() {
    const char* env = std::getenv("DS_FONT_BOLD");
    return env && *env ? env : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

FontLibrary::FontLibrary() {
    std::string error;
    if (!load(defaultRegularPath(), defaultBoldPath(), &error)) Log::warning("Fonts: " + error);
}

// Only the regular face is required. If it fails, the current faces stay and the result is false;
// if only the bold one fails, the result is true with the reason in error.
bool FontLibrary::load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    std::string why;
    std::shared_ptr<Font> regular = Font::load(regularPath, &why);
    if (!regular) {
        if (error) *error = why;
        return false;
    }
    std::shared_ptr<Font> bold = Font::load(boldPath, &why);
    if (!bold && error) *error = why;
    // Locked only after both files are read, so get() does not wait for the disk.
    std::lock_guard lock(mutex_);
    // Earlier faces stay alive: callers may still hold pointers from get().
    static std::vector<std::shared_ptr<Font>> retired;
    if (regular_) retired.push_back(regular_);
    if (bold_) retired.push_back(bold_);
    regular_ = regular;
    // Set even when null: get(true) then falls back to the new regular face instead of the
    // previous bold one.
    bold_ = bold;
    return true;
}

const Font* FontLibrary::get(bool bold) const {
    std::lock_guard lock(mutex_);
    if (bold && bold_) return bold_.get();
    return regular_.get();
}

}  // namespace eng
