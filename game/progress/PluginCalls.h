// The game's only way into the framework: a message by method name to the persistent object
// "PluginManager". Without that object (a level started on its own) the call does nothing.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

class PluginCalls {
public:
    // True when a PluginManager object received the call.
    static bool send(const std::string& method, const nlohmann::json& arg = nullptr);
    // Whether the framework is in this run (a scene started on its own has none).
    static bool frameworkPresent();

    // NativeShare targets, as the framework numbers them.
    static constexpr int kShareFacebook = 0;
};
