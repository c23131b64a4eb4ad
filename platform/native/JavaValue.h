// A value crossing into or out of a native (Java) call: nothing, a boolean, a 32- or 64-bit
// integer or a string, as the platform boxes them.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;
using JavaArgs = std::vector<JavaValue>;

// The log form of a call: "METHOD(arg1, arg2, ...)", strings as they are.
std::string describeCall(const std::string& method, const JavaArgs& args);
std::string toText(const JavaValue& v);

}  // namespace platform
