// JSON form of plain records: members are written in declaration order, read in any order;
// unknown members are ignored and absent (or mistyped) members keep their defaults.
//
// A record lists its members once:
//   struct Pet { std::string name; int age = 1;
//                template <class V> void visit(V& v) { v("name", name); v("age", age); } };
// Nested records, enumerations (as numbers), vectors and the usual scalars are supported.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::record {

using OrderedJson = nlohmann::ordered_json;

template <class T>
concept Record = requires(T t) {
    t.visit(std::declval<int&>());
}
|| requires(T t) { {&T::template visit<int>}; };

template <class T>
OrderedJson toJson(const T& value);
template <class T>
bool fromJson(const nlohmann::json& j, T& value);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
constexpr bool hasVisit = requires(T& t) {
    t.visit(std::declval<struct Probe&>());
};

struct Probe {
    template <class M>
    void operator()(const char*, M&) {}
};

template <class T>
OrderedJson write(const T& v) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<long long>(v);
    } else if constexpr (IsVector<T>::value) {
        OrderedJson a = OrderedJson::array();
        for (const auto& e : v) a.push_back(write(e));
        return a;
    } else if constexpr (hasVisit<T>) {
        return toJson(v);
    } else {
        return OrderedJson(v);
    }
}

// Reads one member; false (value untouched) when the JSON does not fit the type.
template <class T>
bool read(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) return false;
        out = static_cast<T>(j.get<long long>());
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        out = j.get<T>();
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        out = j.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T result;
        for (const auto& e : j) {
            typename T::value_type item{};
            if (read(e, item)) result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else if constexpr (hasVisit<T>) {
        return fromJson(j, out);
    } else {
        try {
            out = j.get<T>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

struct Writer {
    OrderedJson& out;
    template <class M>
    void operator()(const char* name, const M& member) {
        out[name] = write(member);
    }
};

struct Reader {
    const nlohmann::json& in;
    template <class M>
    void operator()(const char* name, M& member) {
        auto it = in.find(name);
        if (it != in.end() && !it->is_null()) read(*it, member);
    }
};

}  // namespace detail

template <class T>
OrderedJson toJson(const T& value) {
    OrderedJson out = OrderedJson::object();
    detail::Writer w{out};
    const_cast<T&>(value).visit(w);
    return out;
}

template <class T>
bool fromJson(const nlohmann::json& j, T& value) {
    if (!j.is_object()) return false;
    detail::Reader r{j};
    value.visit(r);
    return true;
}

// Parses text into a record; false (record untouched) when the text is not a JSON object.
template <class T>
bool parse(const std::string& text, T& value) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception&) {
        return false;
    }
    if (!j.is_object()) return false;
    T fresh = value;
    fromJson(j, fresh);
    value = std::move(fresh);
    return true;
}

template <class T>
std::string dump(const T& value, int indent = -1) {
    return toJson(value).dump(indent);
}

}  // namespace eng::record
