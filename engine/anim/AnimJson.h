// Strict reading of the animation files (clip sets and controllers): every problem is thrown
// with the place it was found, so a bad file is reported by file, clip or state, and field.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace eng::animjson {

using Json = nlohmann::json;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws unless `j` is an object whose keys are all in `allowed` ("note" is always allowed,
// for authors' remarks).
void checkObject(const Json& j, std::initializer_list<std::string_view> allowed, const std::string& where);
const Json& required(const Json& j, const char* key, const std::string& where);
std::string string(const Json& j, const std::string& where);
float number(const Json& j, const std::string& where);
int integer(const Json& j, const std::string& where);
bool boolean(const Json& j, const std::string& where);
// [x, y, z]; a single number n reads as [n, n, n] when `uniformAllowed`.
glm::vec3 vec3(const Json& j, bool uniformAllowed, const std::string& where);

// Reads and parses a whole file; false with `error` set ("<path>: ...") when it cannot.
bool readFile(const std::string& path, Json& out, std::string& error);
bool parseText(const std::string& text, const std::string& source, Json& out, std::string& error);

}  // namespace eng::animjson
