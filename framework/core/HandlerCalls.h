// Calls into framework services that may not be part of this build (ad networks, sign-in,
// notifications, ...): the service is found by its component class name and its operation
// run by its registered method name, so the start-up needs nothing of a service but its name.
#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {
class Component;
}

struct HandlerCalls {
    // The first live component of that class in the running game; null when there is none.
    static eng::Component* find(std::string_view className);
    // Runs the method; false (and a log line) when the service or its method is missing.
    static bool call(std::string_view className, std::string_view method, const nlohmann::json& arg = nullptr);
};
