/*
 * Finds a component by class name, remembering the answer, and calls its registered method; a
 * missing component or method ends in a warning and false, so the caller can go on without the
 * service.
 */
#include "framework/core/HandlerCalls.h"

#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

eng::Component* HandlerCalls::find(std::string_view className) {
    // Start-up asks for the same services again and again: an answer stands until the scene
    // changes.
    struct Found {
        // The largest value marks an entry as not yet filled, so a first lookup does not match the
        // world's change count.
        unsigned long at = ~0ul;
        eng::Component* component = nullptr;
    };
    static std::unordered_map<std::string, Found> found;
    const eng::World& w = eng::World::current();
    Found& f = found[std::string(className)];
    // A null answer is remembered too, so asking again for an absent service does not search all
    // objects again.
    if (f.at == w.changes()) return f.component;
    f = {w.changes(), nullptr};
    for (eng::GameObject* o : w.allObjects())
        if (eng::Component* c = o->GetComponent(className)) {
            f.component = c;
            break;
        }
    return f.component;
}

bool HandlerCalls::call(std::string_view className, std::string_view method, const nlohmann::json& arg) {
    eng::Component* c = find(className);
    if (!c) {
        eng::Log::warning(std::string(className) + " is not in this build; " + std::string(method) + " skipped");
        return false;
    }
    if (!eng::Registry::call(*c, method, arg)) {
        eng::Log::warning(std::string(className) + " has no " + std::string(method) + "; skipped");
        return false;
    }
    return true;
}
