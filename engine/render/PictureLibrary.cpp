/*
 * Turns picture names into pixels and device textures, making each on demand and dropping it when
 * a scene no longer needs it. The calls share one State, whose entries map a name to a JSON
 * definition or an injected image. A lookup reads the definition files if that has not been done,
 * makeImage fills the entry from the cache or generate(), and texture() uploads the result.
 * Lifetimes run on an epoch counter: startScene() advances it, texture() and image() stamp entries
 * with it, and the release calls compare the stamps. State has no lock, so calls must come from
 * one thread.
 */
#include "engine/render/PictureLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/ImageIO.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureFactory.h"
#include "engine/render/RenderDevice.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// One named picture. A null definition means the pixels cannot be made again, so code that drops
// pixels checks it first. An entry may hold a texture without pixels, pixels without a texture,
// both or neither.
struct Entry {
    Json definition;  // null for injected pictures
    Image image;
    bool made = false;  // image holds the picture (or its placeholder)
    bool repeat = false;
    bool mipmaps = true;
    unsigned version = 1;
    unsigned lastUse = 0;  // the scene epoch it was last asked for in
    unsigned claimed = 0;  // the scene epoch that said it would draw it
    TextureId texture = 0;
};

struct State {
    RenderDevice* device = nullptr;
    bool drawsPixels = true;
    bool loaded = false;
    bool definitionsWhole = false;  // every definition file was read: the library knows all it can make
    bool swept = false;             // the cache has been told which pictures are still made
    unsigned epoch = 1;
    std::map<std::string, Entry, std::less<>> entries;
    std::set<std::string, std::less<>> warned;
    Image placeholder;
    TextureId placeholderTexture = 0;
    TextureId particle = 0;
    TextureId standIn = 0;  // the one tiny texture named pictures share on the null device
};

State& st() {
    static State s;
    return s;
}

// ---------------------------------------------------------------- reading definitions

glm::vec4 colourOf(const Json& d, const char* key, const glm::vec4& fallback) {
    // Only a missing key takes the fallback; a wrong type or length throws, and makeImage turns
    // that into the placeholder. Three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0,
    // 1).
    if (!d.contains(key)) return fallback;
    const Json& a = d.at(key);
    if (!a.is_array() || a.size() < 3 || a.size() > 4)
        throw std::invalid_argument(std::string(key) + ": expected [r, g, b] or [r, g, b, a]");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() == 4 ? a[3].get<float>() : 1.0f};
}

// The range applies to the fallback too, and to checker cells as well as pixel sizes. It keeps
// zero and negative sizes from the factory and caps a picture at 4096 by 4096, or 64 MiB at four
// bytes a pixel.
int sizeOf(const Json& d, const char* key, int fallback) {
    const int v = d.contains(key) ? d.at(key).get<int>() : fallback;
    if (v < 1 || v > 4096) throw std::invalid_argument(std::string(key) + " must be 1..4096");
    return v;
}

std::string textOf(const Json& d, const char* key, const std::string& fallback = "") {
    return d.contains(key) ? d.at(key).get<std::string>() : fallback;
}

uint32_t seedOf(const Json& d, uint32_t fallback) {
    return d.contains("seed") ? d.at("seed").get<uint32_t>() : fallback;
}

// Lowers the name before the lookup, so "soundOn" is found as "soundon" and keys in the table must
// be lower case. Kinds and directions, by contrast, must match exactly.
IconShape iconOf(const std::string& name) {
    static const std::map<std::string, IconShape> names = {
        {"play", IconShape::Play},
        {"pause", IconShape::Pause},
        {"home", IconShape::Home},
        {"retry", IconShape::Retry},
        {"close", IconShape::Close},
        {"check", IconShape::Check},
        {"soundon", IconShape::SoundOn},
        {"soundoff", IconShape::SoundOff},
        {"settings", IconShape::Settings},
        {"share", IconShape::Share},
        {"leaderboard", IconShape::Leaderboard},
        {"info", IconShape::Info},
        {"plus", IconShape::Plus},
        {"minus", IconShape::Minus},
        {"back", IconShape::Back},
        {"next", IconShape::Next},
        {"lock", IconShape::Lock},
        {"star", IconShape::Star},
    };
    std::string k;
    for (char c : name) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = names.find(k);
    if (it == names.end()) throw std::invalid_argument("unknown icon '" + name + "'");
    return it->second;
}

ArrowDirection directionOf(const std::string& name) {
    if (name == "left") return ArrowDirection::Left;
    if (name == "right") return ArrowDirection::Right;
    if (name == "up") return ArrowDirection::Up;
    if (name == "down") return ArrowDirection::Down;
    throw std::invalid_argument("direction must be left, right, up or down");
}

// Kinds whose textures wrap unless the definition says otherwise. A new tiling kind in generate()
// must be added here too, or it defaults to no repeat.
bool tilingKind(const std::string& kind) {
    return kind == "grass" || kind == "road" || kind == "brick" || kind == "wood" || kind == "water" ||
           kind == "pavement" || kind == "checker";
}

bool insideFolder(const fs::path& file, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi)
        if (di->empty())
            continue;
        else if (fi == f.end() || *fi != *di)
            return false;
    return true;
}

Image loadFile(const std::string& file) {
    fs::path path(file);
    if (path.is_absolute()) {
        if (!insideFolder(path, Assets::dataDir()) && !insideFolder(path, Assets::path("pictures")))
            throw std::invalid_argument("'" + file + "' is outside the data folder");
    } else {
        path = fs::path(Assets::path("pictures")) / path;
    }
    Image img;
    std::string error;
    if (!ImageIO::load(path.string(), img, &error))
        throw std::runtime_error(error.empty() ? "cannot read " + path.string() : error);
    return img;
}

// Throws for a definition it cannot use; makeImage catches. The defaults here are not part of the
// cache key, which holds the definition as written: changing the button's default width from 256
// to 300 would leave cached buttons at 256 until PictureFactory::kVersion is raised.
Image generate(const Json& d) {
    if (!d.is_object() || !d.contains("kind")) throw std::invalid_argument("no \"kind\"");
    const std::string kind = d.at("kind").get<std::string>();
    const glm::vec4 white(1);
    if (kind == "button")
        return PictureFactory::roundedButton(sizeOf(d, "width", 256), sizeOf(d, "height", 96),
                                             colourOf(d, "color", {0.18f, 0.62f, 0.95f, 1}), textOf(d, "label"),
                                             colourOf(d, "labelColor", white),
                                             d.contains("radius") ? d.at("radius").get<float>() : -1.0f);
    if (kind == "roundButton")
        return PictureFactory::roundButton(sizeOf(d, "size", 128), colourOf(d, "color", {0.18f, 0.62f, 0.95f, 1}),
                                           iconOf(textOf(d, "icon", "play")), colourOf(d, "iconColor", white));
    if (kind == "icon")
        return PictureFactory::icon(iconOf(textOf(d, "icon", "play")), sizeOf(d, "size", 128),
                                    colourOf(d, "color", white));
    if (kind == "panel")
        return PictureFactory::panel(sizeOf(d, "width", 512), sizeOf(d, "height", 384),
                                     colourOf(d, "color", {0.10f, 0.16f, 0.32f, 0.92f}),
                                     colourOf(d, "border", {1.0f, 0.80f, 0.25f, 1}));
    if (kind == "circle") return PictureFactory::circle(sizeOf(d, "size", 64), colourOf(d, "color", white));
    if (kind == "arrow")
        return PictureFactory::arrow(sizeOf(d, "width", 96), sizeOf(d, "height", 96),
                                     directionOf(textOf(d, "direction", "right")), colourOf(d, "color", white));
    if (kind == "lock")
        return PictureFactory::lockIcon(sizeOf(d, "size", 128), colourOf(d, "color", {1.0f, 0.78f, 0.18f, 1}));
    if (kind == "star")
        return PictureFactory::star(sizeOf(d, "size", 128), colourOf(d, "color", {1.0f, 0.84f, 0.12f, 1}),
                                    d.contains("filled") ? d.at("filled").get<bool>() : true);
    if (kind == "gradient")
        return PictureFactory::gradient(sizeOf(d, "width", 64), sizeOf(d, "height", 256), colourOf(d, "top", white),
                                        colourOf(d, "bottom", {0, 0, 0, 1}));
    if (kind == "logo")
        return PictureFactory::titleLogo(textOf(d, "text", "Dino Smash"), sizeOf(d, "width", 640),
                                         sizeOf(d, "height", 200), colourOf(d, "badge", {1.0f, 0.55f, 0.10f, 1}));
    if (kind == "checker")
        return PictureFactory::checker(sizeOf(d, "width", 64), sizeOf(d, "height", 64), sizeOf(d, "cells", 8),
                                       colourOf(d, "a", white), colourOf(d, "b", {0.5f, 0.5f, 0.5f, 1}));
    if (kind == "grass") return PictureFactory::grass(sizeOf(d, "size", 256), seedOf(d, 1));
    if (kind == "road") return PictureFactory::road(sizeOf(d, "size", 256), seedOf(d, 2));
    if (kind == "brick")
        return PictureFactory::brick(sizeOf(d, "width", 256), sizeOf(d, "height", 256),
                                     colourOf(d, "color", {0.70f, 0.32f, 0.22f, 1}), seedOf(d, 3));
    if (kind == "wood")
        return PictureFactory::wood(sizeOf(d, "size", 256), colourOf(d, "color", {0.62f, 0.42f, 0.24f, 1}),
                                    seedOf(d, 4));
    if (kind == "water") return PictureFactory::water(sizeOf(d, "size", 256), seedOf(d, 5));
    if (kind == "pavement") return PictureFactory::pavement(sizeOf(d, "size", 256), seedOf(d, 6));
    if (kind == "image") return loadFile(textOf(d, "file"));
    throw std::invalid_argument("unknown kind '" + kind + "'");
}

// Built once and kept even over reset(). Squares are 8 pixels wide: at (8, 0) the sum is 1, which
// is odd, so magenta; at (8, 8) it is 2, so dark.
const Image& placeholderImage() {
    State& s = st();
    if (s.placeholder.empty()) {
        const int n = PictureLibrary::kPlaceholderSize;
        s.placeholder = Image(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                s.placeholder.set(x, y,
                                  ((x / 8 + y / 8) % 2) ? glm::u8vec4(255, 0, 255, 255) : glm::u8vec4(40, 0, 40, 255));
    }
    return s.placeholder;
}

void warnOnce(std::string_view name, const std::string& why) {
    State& s = st();
    if (s.warned.count(name)) return;
    s.warned.emplace(name);
    Log::warning("picture '" + std::string(name) + "': " + why);
}

void ensureLoaded() {
    State& s = st();
    if (s.loaded) return;
    s.loaded = true;
    std::error_code ec;
    const std::string folder = Assets::path("pictures");
    // False when a file or definition was refused, and releaseUnused() then leaves the cache
    // alone: pictures missing from a half-read library would otherwise have their files removed.
    s.definitionsWhole = fs::is_directory(folder, ec) && PictureLibrary::loadDefinitions(folder);
}

// Null means the name is unknown. A lookup does not count as use: callers stamp lastUse or claimed
// themselves, so has() and version() do not keep a picture alive.
Entry* find(std::string_view name) {
    ensureLoaded();
    State& s = st();
    auto it = s.entries.find(name);
    return it == s.entries.end() ? nullptr : &it->second;
}

// The faces labels are drawn with, as files: a changed font makes every picture again.
const std::string& fontStamp() {
    // Computed once per process, so a font file replaced while the program runs is noticed at the
    // next start. Size and modification time stand for the contents, which saves reading the
    // fonts.
    static const std::string stamp = [] {
        std::string out;
        for (const std::string& path : {FontLibrary::defaultRegularPath(), FontLibrary::defaultBoldPath()}) {
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
            out += path + ":" + (ec ? std::string("?") : std::to_string(size) + ":" + std::to_string(time)) + ";";
        }
        return out;
    }();
    return stamp;
}

// What a drawn picture is made from; empty for pictures read from files, which are their
// own source.
std::string cacheKey(const Json& definition) {
    if (!definition.is_object() || !definition.contains("kind") || !definition["kind"].is_string() ||
        definition["kind"] == "image")
        return "";
    // dump() writes object keys in sorted order, so reordering parameters in a file keeps the key.
    // The whole definition counts, so changing "mipmaps" alone makes a new key although the pixels
    // are the same.
    return "pictures " + std::to_string(PictureFactory::kVersion) + "\nfonts " + fontStamp() + "\n" + definition.dump();
}

// Tries the cache, then generate(), then falls back to the placeholder. The placeholder is not
// stored in the cache, so a broken picture is tried again once its pixels have been dropped.
void makeImage(std::string_view name, Entry& e) {
    if (e.made) return;
    // Set before the attempt and left set on failure, so a broken picture is not made again at
    // each image() call.
    e.made = true;
    const std::string key = cacheKey(e.definition);
    if (!key.empty() && PictureCache::load(key, e.image)) return;
    try {
        e.image = generate(e.definition);
        if (e.image.empty()) throw std::runtime_error("made an empty picture");
        if (!key.empty()) PictureCache::store(key, e.image);
    } catch (const std::exception& ex) {
        warnOnce(name, std::string("cannot be made: ") + ex.what());
        e.image = placeholderImage();
    }
}

void dropPixels(Entry& e) {
    e.image = Image();
    e.made = false;
}

// Destroys the textures but does not clear the handles: callers must then zero them or clear the
// entries. It has to run while s.device is still the device that made them.
void freeTextures() {
    State& s = st();
    if (!s.device) return;
    for (auto& [name, e] : s.entries)
        if (e.texture) s.device->destroyTexture(e.texture);
    for (TextureId t : {s.placeholderTexture, s.particle, s.standIn})
        if (t) s.device->destroyTexture(t);
}

}  // namespace

// ---------------------------------------------------------------- public

void PictureLibrary::attach(RenderDevice* device) {
    State& s = st();
    if (device == s.device) return;
    freeTextures();
    s.device = device;
    s.drawsPixels = device && !dynamic_cast<NullRenderDevice*>(device);
    s.placeholderTexture = s.particle = s.standIn = 0;
    if (!device) {
        // A run's pictures end with its device; the next run reads its own files again.
        s.entries.clear();
        s.warned.clear();
        s.loaded = false;
        s.swept = false;
        return;
    }
    // Definitions and injected pixels survive a change from one device to another. The old
    // device's handles mean nothing on the new one, so textures are made again when next asked
    // for.
    for (auto& [name, e] : s.entries) e.texture = 0;
}

RenderDevice* PictureLibrary::device() { return st().device; }

TextureId PictureLibrary::texture(std::string_view name) {
    State& s = st();
    if (name.empty() || !s.device) return 0;
    Entry* e = find(name);
    if (!e) {
        warnOnce(name, "no such picture; drawing a placeholder");
        if (!s.placeholderTexture) s.placeholderTexture = s.device->createTexture(placeholderImage(), false, false);
        return s.placeholderTexture;
    }
    e->lastUse = s.epoch;
    if (e->texture) return e->texture;
    if (!s.drawsPixels && !e->made) {
        // Nothing samples it here: skip making the pixels until someone asks for them.
        if (!s.standIn) s.standIn = s.device->createTexture(Image(1, 1, {255, 255, 255, 255}), false, false);
        return s.standIn;
    }
    makeImage(name, *e);
    e->texture = s.device->createTexture(e->image, e->repeat, e->mipmaps);
    // The device holds the pixels now; a drawn or filed picture can be had again if asked for.
    if (e->texture && !e->definition.is_null()) dropPixels(*e);
    return e->texture;
}

// The reference points into the entry or at the shared placeholder. The pixels behind it can go
// when texture() uploads the same picture, when a release call drops it or when it is replaced, so
// copy what must last longer.
const Image& PictureLibrary::image(std::string_view name) {
    Entry* e = find(name);
    if (!e) {
        if (!name.empty()) warnOnce(name, "no such picture; drawing a placeholder");
        return placeholderImage();
    }
    e->lastUse = st().epoch;
    makeImage(name, *e);
    return e->image;
}

unsigned PictureLibrary::version(std::string_view name) {
    const Entry* e = find(name);
    return e ? e->version : 0;
}

bool PictureLibrary::has(std::string_view name) { return find(name) != nullptr; }

void PictureLibrary::setImage(const std::string& name, Image image) {
    if (image.empty()) {
        Log::warning("picture '" + name + "': an empty picture was offered; kept the old one");
        return;
    }
    ensureLoaded();
    State& s = st();
    // Creates the entry when the name is new. An existing one keeps its repeat and mipmaps flags,
    // so an image put over a brick definition still tiles by default.
    Entry& e = s.entries[name];
    e.definition = nullptr;
    e.image = std::move(image);
    e.made = true;
    ++e.version;
    s.warned.erase(name);
    // Updating in place keeps the texture id valid for whoever holds it. If the update fails, the
    // old texture is destroyed and the next texture() call makes a new one, so a held id can go
    // stale.
    if (e.texture && s.device && !s.device->updateTexture(e.texture, e.image)) {
        s.device->destroyTexture(e.texture);
        e.texture = 0;
    }
}

void PictureLibrary::define(const std::string& name, const Json& definition) {
    ensureLoaded();
    State& s = st();
    Entry fresh;
    fresh.definition = definition;
    const std::string kind = definition.is_object() && definition.contains("kind") && definition["kind"].is_string()
                                 ? definition["kind"].get<std::string>()
                                 : std::string();
    fresh.repeat = tilingKind(kind);
    try {
        if (definition.is_object() && definition.contains("repeat")) fresh.repeat = definition["repeat"].get<bool>();
        if (definition.is_object() && definition.contains("mipmaps")) fresh.mipmaps = definition["mipmaps"].get<bool>();
    } catch (const std::exception& ex) {
        Log::warning("picture '" + name + "': " + ex.what());
    }
    auto it = s.entries.find(name);
    if (it != s.entries.end()) {
        // The version continues from the replaced entry, so 3 becomes 4. Starting again at 1 could
        // match a number a caller still remembers and hide the change.
        fresh.version = it->second.version + 1;
        if (it->second.texture && s.device) s.device->destroyTexture(it->second.texture);
        it->second = std::move(fresh);
    } else {
        s.entries.emplace(name, std::move(fresh));
    }
    s.warned.erase(name);
}

bool PictureLibrary::loadDefinitions(const std::string& folder) {
    // Must come before the define() calls below: define() runs ensureLoaded(), which would
    // otherwise start reading the default folder in the middle of this one.
    st().loaded = true;  // files read here are what a lazy first use would have read
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(folder, ec))
        if (f.path().extension() == ".json") files.push_back(f.path());
    if (ec) {
        Log::warning("pictures: cannot list " + folder + ": " + ec.message());
        return false;
    }
    // Directory order is unspecified, so sorting fixes which definition wins for a name found in
    // two files: with a.json and b.json, the one from b.json replaces the other.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& f : files) {
        std::string text;
        if (!Assets::readText(f.string(), text)) {
            Log::warning("pictures: cannot read " + f.string());
            ok = false;
            continue;
        }
        // With exceptions switched off, broken JSON gives a discarded value, which is not an
        // object, so the next test catches syntax errors as well.
        const Json doc = Json::parse(text, nullptr, false);
        if (!doc.is_object()) {
            Log::warning("pictures: " + f.string() + " is not a JSON object of name -> definition");
            ok = false;
            continue;
        }
        for (const auto& [name, def] : doc.items()) {
            if (!def.is_object() || !def.contains("kind") || !def["kind"].is_string()) {
                Log::warning("pictures: " + f.string() + ": '" + name + "' has no \"kind\"");
                ok = false;
                continue;
            }
            define(name, def);
        }
    }
    return ok;
}

TextureId PictureLibrary::particleTexture() {
    State& s = st();
    if (!s.device) return 0;
    if (!s.particle) {
        constexpr int n = 64;
        Image dot(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1 - r, 0.0f, 1.0f);
                // Smoothstep falloff, level at both centre and rim, so no hard edge shows. Halfway
                // out r and a are both 0.5, and 0.25 * 2 * 255 gives 127.5, stored as 127. In the
                // corners r exceeds 1 and the clamp gives alpha 0.
                dot.set(x, y, {255, 255, 255, static_cast<uint8_t>(a * a * (3 - 2 * a) * 255)});
            }
        s.particle = s.device->createTexture(dot, false, true);
    }
    return s.particle;
}

void PictureLibrary::startScene() { ++st().epoch; }

void PictureLibrary::claim(std::string_view name) {
    if (Entry* e = name.empty() ? nullptr : find(name)) e->claimed = st().epoch;
}

namespace {

// Injected pictures lose only their texture, which texture() can make again from the pixels they
// keep.
void release(Entry& e) {
    State& s = st();
    if (e.texture && s.device) s.device->destroyTexture(e.texture);
    e.texture = 0;
    if (!e.definition.is_null()) dropPixels(e);
}

}  // namespace

void PictureLibrary::releaseUnclaimed() {
    State& s = st();
    // In epoch 5, a picture last used in 4 but claimed in 5 stays here, and goes in
    // releaseUnused() if the first frame does not ask for it.
    for (auto& [name, e] : s.entries)
        if (e.lastUse != s.epoch && e.claimed != s.epoch) release(e);
}

void PictureLibrary::releaseUnused() {
    State& s = st();
    for (auto& [name, e] : s.entries)
        if (e.lastUse != s.epoch) release(e);
    // Once a run's first scene is on the screen (not before: it waits for nothing of this),
    // the files of pictures no definition makes any more can go.
    if (!s.swept && s.loaded && s.definitionsWhole) {
        s.swept = true;
        std::vector<std::string> keys;
        // Goes by definitions, not by use, so pictures released just above are included and their
        // cached files stay ready for a later scene.
        for (const auto& [name, e] : s.entries)
            if (std::string key = cacheKey(e.definition); !key.empty()) keys.push_back(std::move(key));
        PictureCache::keepOnly(keys);
    }
}

size_t PictureLibrary::liveTextures() {
    size_t n = 0;
    for (const auto& [name, e] : st().entries) n += e.texture != 0;
    return n;
}

// A broken picture's copy of the placeholder counts too, until it is dropped.
size_t PictureLibrary::liveImages() {
    size_t n = 0;
    for (const auto& [name, e] : st().entries) n += !e.image.empty();
    return n;
}

// Unlike attaching a null device, this keeps the device, so textures can be made again straight
// away. The epoch runs on, while versions start again at 1.
void PictureLibrary::reset() {
    State& s = st();
    freeTextures();
    s.entries.clear();
    s.warned.clear();
    s.loaded = false;
    s.swept = false;
    s.placeholderTexture = s.particle = s.standIn = 0;
}

}  // namespace eng
