/*
 * Turns the values of a native call into text for the engine log.
 */
#include "platform/native/JavaValue.h"

namespace platform {

std::string toText(const JavaValue& v) {
    switch (v.index()) {
        // The case numbers are positions in the JavaValue variant, so reordering its types means
        // renumbering here; position 0, no value, falls to the default.
        case 1:
            return std::get<bool>(v) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int32_t>(v));
        case 3:
            return std::to_string(std::get<int64_t>(v));
        case 4:
            return std::get<std::string>(v);
        default:
            return "null";
    }
}

std::string describeCall(const std::string& method, const JavaArgs& args) {
    std::string s = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += toText(args[i]);
    }
    return s + ")";
}

}  // namespace platform
