/*
 * Turns JSON text into checked C++ values for the animation loaders. Text enters through readFile
 * or parseText, which report failure through a bool and an error string; the field readers after
 * them throw Error instead, so a loader can read many fields in a row and catch once. Each thrown
 * message starts with the caller's `where`.
 */
#include "engine/anim/AnimJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/Assets.h"

namespace eng::animjson {

void checkObject(const Json& j, std::initializer_list<std::string_view> allowed, const std::string& where) {
    if (!j.is_object()) throw Error(where + ": expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "note") continue;
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) throw Error(where + ": unknown field '" + it.key() + "'");
    }
}

// The result refers into `j`, so `j` must outlive it. A `j` that is not an object has no members
// to find and is reported as a missing key.
const Json& required(const Json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) throw Error(where + ": missing '" + key + "'");
    return *it;
}

std::string string(const Json& j, const std::string& where) {
    if (!j.is_string()) throw Error(where + ": expected a string");
    return j.get<std::string>();
}

float number(const Json& j, const std::string& where) {
    if (!j.is_number()) throw Error(where + ": expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d)) throw Error(where + ": expected a finite number");
    return static_cast<float>(d);
}

// Takes JSON integers only: 3 passes, while 3.0 is stored as a float and is refused.
int integer(const Json& j, const std::string& where) {
    if (!j.is_number_integer()) throw Error(where + ": expected an integer");
    return j.get<int>();
}

bool boolean(const Json& j, const std::string& where) {
    if (!j.is_boolean()) throw Error(where + ": expected true or false");
    return j.get<bool>();
}

glm::vec3 vec3(const Json& j, bool uniformAllowed, const std::string& where) {
    if (uniformAllowed && j.is_number()) return glm::vec3(number(j, where));
    if (!j.is_array() || j.size() != 3)
        throw Error(where + (uniformAllowed ? ": expected [x, y, z] or a number" : ": expected [x, y, z]"));
    return {number(j[0], where), number(j[1], where), number(j[2], where)};
}

// `out` is assigned only when the parse succeeds; on a syntax error it keeps its old content and
// `error` starts with `source`.
bool parseText(const std::string& text, const std::string& source, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        error = source + ": not valid JSON (" + e.what() + ")";
        return false;
    }
}

bool readFile(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!Assets::readText(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    return parseText(text, path, out, error);
}

}  // namespace eng::animjson
