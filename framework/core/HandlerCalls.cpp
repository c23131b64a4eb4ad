#include "framework/core/HandlerCalls.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

eng::Component* HandlerCalls::find(std::string_view className) {
    for (eng::GameObject* o : eng::World::current().allObjects()) {
        if (o->destroyed()) continue;
        if (eng::Component* c = o->GetComponent(className)) return c;
    }
    return nullptr;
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
