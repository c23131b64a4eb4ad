#include "engine/render/MeshLibrary.h"

#include <map>
#include <mutex>

#include "engine/render/MeshFactory.h"

namespace eng {

namespace {

struct State {
    std::mutex mutex;  // models may be built on loader threads
    std::map<std::string, MeshData, std::less<>> defined;
    std::map<std::string, MeshData, std::less<>> primitives;
    std::map<std::string, unsigned, std::less<>> revisions;
    unsigned version = 1;
};

State& st() {
    static State s;
    return s;
}

bool makePrimitive(std::string_view name, MeshData& out) {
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
    s.revisions[it->first] = ++s.version;
    s.defined.erase(it);
}

unsigned MeshLibrary::revision(std::string_view name) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    auto it = s.revisions.find(name);
    return it == s.revisions.end() ? 0 : it->second;
}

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

void MeshLibrary::clearDefined() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    ++s.version;
    for (auto& [name, mesh] : s.defined) s.revisions[name] = s.version;
    s.defined.clear();
}

}  // namespace eng
