/*
 * Finds the plugin object by name on every call; send() gives true only if SendMessage returns
 * more than 0, so the object's presence alone is not enough.
 */
#include "game/progress/PluginCalls.h"

#include "engine/core/World.h"

bool PluginCalls::send(const std::string& method, const nlohmann::json& arg) {
    eng::GameObject* plugin = eng::World::current().find("PluginManager");
    if (!plugin) return false;
    return plugin->SendMessage(method, arg) > 0;
}

bool PluginCalls::frameworkPresent() { return eng::World::current().find("PluginManager") != nullptr; }
