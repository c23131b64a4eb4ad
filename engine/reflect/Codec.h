// How a field's value travels as JSON: between scene files, the automation protocol and code.
// References to objects and components travel as object paths ("HUD/Score").
#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

using Json = nlohmann::json;

// Thrown by a codec for a value it cannot take; the scene loader adds file, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Finds objects by path while reading; the scene loader resolves within the scene being built.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // A null return means nothing lies at that path; resolveRefPath turns it into a FieldError.
    virtual GameObject* resolve(const std::string& path) const = 0;
};

// Left without a body, so a field of an unsupported type fails to compile. Enable lets a
// specialisation select a whole family of types by a condition; those conditions must not overlap,
// or the choice becomes ambiguous.
template <class T, class Enable = void>
struct Codec;

// is_ref and is_container keep references, vectors and optionals out of the plain record codec at
// the end, which would otherwise compete with their own specialisations.
template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};
template <class T>
struct is_container : std::false_type {};
template <class T>
struct is_container<std::vector<T>> : std::true_type {};
template <class T>
struct is_container<std::optional<T>> : std::true_type {};

template <>
struct Codec<bool> {
    static Json write(bool v) { return v; }
    static void read(const Json& j, bool& v, const RefResolver*) {
        // Integers count as well, 0 as false and the rest as true; a float such as 1.0 is refused.
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<long long>() != 0;
        else
            throw FieldError("expected a boolean");
    }
};

// Covers the integer types except bool, which has its own codec above.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json write(T v) { return v; }
    static void read(const Json& j, T& v, const RefResolver*) {
        // A number beyond the field's type is refused, never wrapped into range.
        if (j.is_number_unsigned()) {
            // Unsigned numbers are tested first because nlohmann/json also reports them as
            // integers, and reading one above the long long maximum as signed would turn it
            // negative.
            const auto u = j.get<unsigned long long>();
            if (!std::in_range<T>(u)) throw FieldError(std::to_string(u) + " is out of the field's range");
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            const auto n = j.get<long long>();
            // in_range compares by value across signedness, so -1 is refused for an unsigned field
            // and 300 for an 8-bit one.
            if (!std::in_range<T>(n)) throw FieldError(std::to_string(n) + " is out of the field's range");
            v = static_cast<T>(n);
        } else if (j.is_number_float() &&
                   j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>())))
            v = static_cast<T>(j.get<double>());
        else
            throw FieldError("expected an integer");
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json write(T v) { return v; }
    static void read(const Json& j, T& v, const RefResolver*) {
        // Whole numbers pass too: 3 is read as 3.0.
        if (!j.is_number()) throw FieldError("expected a number");
        v = j.get<T>();
    }
};

// An enumeration travels as its number, not its name, so renumbering the enumerators changes the
// meaning of values already stored.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Json write(T v) { return static_cast<long long>(v); }
    static void read(const Json& j, T& v, const RefResolver*) {
        if (!j.is_number_integer()) throw FieldError("expected an enumeration number");
        v = static_cast<T>(j.get<long long>());
    }
};

template <>
struct Codec<std::string> {
    static Json write(const std::string& v) { return v; }
    static void read(const Json& j, std::string& v, const RefResolver*) {
        if (!j.is_string()) throw FieldError("expected a string");
        v = j.get<std::string>();
    }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static Json write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void read(const Json& j, V& v, const RefResolver*);
};

template <>
struct Codec<glm::quat> {
    // The order x, y, z, w is the one read expects; change both together.
    static Json write(const glm::quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void read(const Json& j, glm::quat& q, const RefResolver*);
};

std::string pathOf(const GameObject* o);

template <>
struct Codec<Ref<GameObject>> {
    static Json write(const Ref<GameObject>& r) { return r ? Json(pathOf(r.get())) : Json(nullptr); }
    static void read(const Json& j, Ref<GameObject>& r, const RefResolver* res);
};

// Declared here because the component reference codec below is a template and calls it from the
// header.
GameObject* resolveRefPath(const Json& j, const RefResolver* res);

// A component is written as the path of the object that holds it. The kind is not stored: reading
// takes it from T, so the path alone cannot tell apart two components of the same kind on one
// object.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Json write(const Ref<T>& r) { return r ? Json(pathOf(r->gameObject())) : Json(nullptr); }
    static void read(const Json& j, Ref<T>& r, const RefResolver* res) {
        GameObject* o = resolveRefPath(j, res);
        if (!o) {
            r = nullptr;
            return;
        }
        T* c = o->GetComponent<T>();
        // A missing component is reported apart from a missing object, which resolveRefPath has
        // already refused.
        if (!c) throw FieldError("object '" + pathOf(o) + "' has no component of the referenced kind");
        r = c;
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
    static void read(const Json& j, std::vector<T>& v, const RefResolver* res) {
        if (!j.is_array()) throw FieldError("expected an array");
        // Elements are read into a separate vector that replaces v at the end, so a bad element
        // leaves the old contents whole. T must be default-constructible for this.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::read(j[i], out[i], res);
            } catch (const FieldError& e) {
                // Adds the index on the way out, so nested vectors build up a trail: a string in
                // place of a float in the third inner list reads "element 2: element 0: expected a
                // number".
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static Json write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Json(nullptr); }
    static void read(const Json& j, std::optional<T>& v, const RefResolver* res) {
        // Null is taken here before T's codec sees it, so an optional holding a null reference is
        // written as null and comes back empty.
        if (j.is_null()) {
            v.reset();
            return;
        }
        // Read into a temporary, so that a throw does not leave v holding a half-read value.
        T t{};
        Codec<T>::read(j, t, res);
        v = std::move(t);
    }
};

// Plain records: anything nlohmann/json can convert (to_json / from_json found by ADL).
template <class T>
struct Codec<T,
             std::enable_if_t<std::is_class_v<T> && !is_ref<T>::value && !is_container<T>::value &&
                              std::is_default_constructible_v<T> && nlohmann::detail::has_from_json<Json, T>::value &&
                              nlohmann::detail::has_to_json<Json, T>::value>> {
    static Json write(const T& v) { return Json(v); }
    static void read(const Json& j, T& v, const RefResolver*) {
        try {
            // The resolver is not passed on, so a record's own from_json gets no help in finding
            // objects by path.
            v = j.get<T>();
        } catch (const std::exception& e) {
            // Conversion errors become FieldError, the type that the vector codec catches to add
            // its element index.
            throw FieldError(std::string("record does not fit: ") + e.what());
        }
    }
};

}  // namespace eng
