/*
 * Keeps named meshes in one shared state behind a mutex. A lookup tries defined meshes first, then
 * primitives already made, and finally builds the primitive and keeps it. Changes to defined
 * meshes raise a global version and stamp it on the names concerned, so a cache can compare one
 * number first and then only the names it holds. The detail functions merely choose names such as
 * "sphere@12", which the same lookup then builds.
 */
#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/render/MeshFactory.h"

namespace eng {

namespace {

struct State {
    std::mutex mutex;  // models may be built on loader threads
    // find hands out pointers into these maps, so they must be node based: inserting other names
    // never moves a mesh. std::less<> allows lookup by string_view without building a string.
    std::map<std::string, MeshData, std::less<>> defined;
    std::map<std::string, MeshData, std::less<>> primitives;
    std::map<std::string, unsigned, std::less<>> revisions;
    unsigned version = 1;
};

State& st() {
    // Made on first use, which the language guarantees happens once even when threads race for it.
    static State s;
    return s;
}

// "sphere@12": the round primitive with that many segments.
bool makeCoarse(std::string_view name, MeshData& out) {
    const size_t at = name.find('@');
    if (at == std::string_view::npos) return false;
    const std::string_view base = name.substr(0, at);
    int segments = 0;
    for (char c : name.substr(at + 1)) {
        // Testing the running value before it grows keeps it at 649 or less, so a long run of
        // digits cannot overflow. No digits at all leaves 0, refused below.
        if (c < '0' || c > '9' || segments > 64) return false;
        segments = segments * 10 + (c - '0');
    }
    if (segments < 3 || segments > 64) return false;
    if (base == "sphere")
        // An even number of rings keeps a ring on the equator, where the outline is widest.
        out = MeshFactory::sphere(0.5f, segments, std::max(2, 2 * ((segments + 1) / 3)));
    else if (base == "cylinder")
        out = MeshFactory::cylinder(0.5f, 2.0f, segments);
    else if (base == "cone")
        out = MeshFactory::cone(0.5f, 1.0f, segments);
    else if (base == "capsule")
        out = MeshFactory::capsule(0.5f, 2.0f, segments, std::max(1, segments / 3));
    else
        return false;
    return true;
}

bool makePrimitive(std::string_view name, MeshData& out) {
    if (makeCoarse(name, out)) return true;
    if (name == "cube")
        out = MeshFactory::cube();
    else if (name == "sphere")
        out = MeshFactory::sphere();
    else if (name == "cylinder")
        out = MeshFactory::cylinder();
    else if (name == "capsule")
        out = MeshFactory::capsule();
    else if (name == "cone")
        out = MeshFactory::cone();
    else if (name == "plane")
        out = MeshFactory::plane();
    else if (name == "quad")
        out = MeshFactory::quad();
    else if (name == "roof")
        out = MeshFactory::roof(glm::vec3(1));
    else
        return false;
    return true;
}

}  // namespace

// Replacing a mesh reuses its map node, so a pointer from an earlier find now shows the new
// contents.
void MeshLibrary::define(const std::string& name, MeshData mesh) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    s.defined[name] = std::move(mesh);
    s.revisions[name] = ++s.version;
}

void MeshLibrary::forget(std::string_view name) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    auto it = s.defined.find(name);
    if (it == s.defined.end()) return;
    // Stamped before the erase, while the name can still be read through the iterator. The entry
    // in revisions outlives the mesh, which is how a cache learns that it has gone.
    s.revisions[it->first] = ++s.version;
    s.defined.erase(it);
}

unsigned MeshLibrary::revision(std::string_view name) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    auto it = s.revisions.find(name);
    return it == s.revisions.end() ? 0 : it->second;
}

// A defined mesh hides a primitive of the same name. The pointer to a defined mesh lasts until it
// is forgotten or cleared; primitives are never removed. The lock covers the lookup, not the
// caller's later reading.
const MeshData* MeshLibrary::find(std::string_view name) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    if (auto it = s.defined.find(name); it != s.defined.end()) return &it->second;
    if (auto it = s.primitives.find(name); it != s.primitives.end()) return &it->second;
    MeshData m;
    if (!makePrimitive(name, m)) return nullptr;
    return &s.primitives.emplace(std::string(name), std::move(m)).first->second;
}

unsigned MeshLibrary::version() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    return s.version;
}

bool MeshLibrary::hasDetailLevels(std::string_view name) {
    return name == "sphere" || name == "cylinder" || name == "cone" || name == "capsule";
}

// At the limits the error is 4.3 * 0.076, 9.7 * 0.034 and 17.3 * 0.019, each about 0.33. At 20
// pixels, 16 segments would be 0.38 off, so the full form is used.
int MeshLibrary::segmentsFor(float pixelRadius) {
    // Outline error of n segments: r (1 - cos(pi / n)); a third of a pixel at most.
    if (pixelRadius <= 4.3f) return 8;
    if (pixelRadius <= 9.7f) return 12;
    if (pixelRadius <= 17.3f) return 16;
    return 24;
}

std::string MeshLibrary::detailFor(std::string_view name, float pixelRadius) {
    // A sphere with a radius of 9 pixels becomes "sphere@12"; a cube keeps its name at any size.
    const int segments = segmentsFor(pixelRadius);
    if (!hasDetailLevels(name) || segments >= 24) return std::string(name);
    return detailName(name, segments);
}

std::string MeshLibrary::detailName(std::string_view name, int segments) {
    return std::string(name) + "@" + std::to_string(segments);
}

void MeshLibrary::clearDefined() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    // One step serves the whole batch, so all the names cleared share a revision.
    ++s.version;
    for (auto& [name, mesh] : s.defined) s.revisions[name] = s.version;
    s.defined.clear();
}

}  // namespace eng
