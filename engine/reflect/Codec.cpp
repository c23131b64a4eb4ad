/*
 * Parses the JSON forms of vectors, colours, quaternions and object references. The readers build
 * the whole result before assigning it, so a throw leaves the target as it was. References go
 * through resolveRefPath, which asks the given resolver, or the current World when there is none.
 */
#include "engine/reflect/Codec.h"

#include "engine/core/World.h"

namespace eng {

namespace {
float componentOf(const Json& j, size_t i) {
    if (!j[i].is_number()) throw FieldError("expected numbers in the array");
    return j[i].get<float>();
}
}  // namespace

template <int N>
void Codec<glm::vec<N, float, glm::defaultp>>::read(const Json& j, V& v, const RefResolver*) {
    if (j.is_array()) {
        // Colours may omit alpha: [r, g, b] for a vec4 means alpha 1.
        if (!(j.size() == static_cast<size_t>(N) || (N == 4 && j.size() == 3)))
            throw FieldError("expected an array of " + std::to_string(N) + " numbers");
        // The fill supplies a missing alpha: [0.2, 0.4, 0.6] read into a vec4 gives (0.2, 0.4,
        // 0.6, 1).
        V out(N == 4 ? 1.0f : 0.0f);
        for (size_t i = 0; i < j.size(); ++i) out[static_cast<int>(i)] = componentOf(j, i);
        v = out;
        return;
    }
    if (N >= 3 && j.is_string()) {
        // "#rrggbb" or "#rrggbbaa" colours.
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            V out(1.0f);
            // Two hex digits make one channel: "#ff8000" holds 255, 128 and 0, giving 1, 0.502 and
            // 0. Stopping at N drops the alpha pair for a vec3.
            for (int i = 0; i < static_cast<int>((s.size() - 1) / 2) && i < N; ++i)
                out[i] = static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
            v = out;
            return;
        }
    }
    throw FieldError("expected an array of " + std::to_string(N) + " numbers");
}

// The header only declares read, so a further vector size needs its own line here to link.
template struct Codec<glm::vec<2, float, glm::defaultp>>;
template struct Codec<glm::vec<3, float, glm::defaultp>>;
template struct Codec<glm::vec<4, float, glm::defaultp>>;

void Codec<glm::quat>::read(const Json& j, glm::quat& q, const RefResolver*) {
    if (!j.is_array() || j.size() != 4) throw FieldError("expected a quaternion [x, y, z, w]");
    // glm's constructor takes w first, while the array holds it last.
    q = glm::quat(componentOf(j, 3), componentOf(j, 0), componentOf(j, 1), componentOf(j, 2));
}

std::string pathOf(const GameObject* o) { return o ? o->path() : std::string(); }

GameObject* resolveRefPath(const Json& j, const RefResolver* res) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError("expected an object path or null");
    const std::string path = j.get<std::string>();
    if (path.empty()) return nullptr;
    GameObject* o = res ? res->resolve(path) : World::current().findPath(path);
    // A path that finds nothing is an error, so a null result means the JSON asked for null.
    if (!o) throw FieldError("no object at path '" + path + "'");
    return o;
}

void Codec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& r, const RefResolver* res) {
    r = resolveRefPath(j, res);
}

}  // namespace eng
