// The argument of a message passed on unchanged: a registered method taking a MessageArg
// receives whatever JSON the sender gave (null when none), for forwarding to a service.
#pragma once
#include <nlohmann/json.hpp>

struct MessageArg {
    nlohmann::json value;
};

inline void to_json(nlohmann::json& j, const MessageArg& a) { j = a.value; }
inline void from_json(const nlohmann::json& j, MessageArg& a) { a.value = j; }
