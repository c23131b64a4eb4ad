/*
 * Maps class names to factories for instances and to handlers for static calls, in two tables that
 * are filled and cleared by name. Installing a name again replaces its entry.
 */
#include "platform/native/JavaClassRegistry.h"

#include <map>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

namespace platform {

namespace {

struct Classes {
    std::map<std::string, JavaClassRegistry::Factory> factories;
    std::map<std::string, JavaClassRegistry::StaticMethods> statics;
};

// Built on first use, so classes can be installed even from static initialisers that run before
// this file's own.
Classes& classes() {
    static Classes c;
    return c;
}

JavaValue systemClass(const std::string& method, const JavaArgs& args) {
    if (method == "getProperty" && args.size() == 1 && std::holds_alternative<std::string>(args[0]) &&
        std::get<std::string>(args[0]) == "os.arch")
        return eng::Application::architecture();
    // An empty value, not a missing class: callStatic still returns a filled optional, but a typed
    // read finds no string in it.
    return std::monostate{};
}

}  // namespace

void JavaClassRegistry::install(const std::string& className, Factory factory) {
    classes().factories[className] = std::move(factory);
}

void JavaClassRegistry::installStatic(const std::string& className, StaticMethods methods) {
    classes().statics[className] = std::move(methods);
}

void JavaClassRegistry::remove(const std::string& className) {
    classes().factories.erase(className);
    classes().statics.erase(className);
}

std::shared_ptr<JavaInstance> JavaClassRegistry::create(const std::string& className) {
    auto it = classes().factories.find(className);
    if (it == classes().factories.end()) return nullptr;
    // The factory runs on each create, and a null from it reaches the caller just as an unknown
    // class does.
    return it->second();
}

std::optional<JavaValue> JavaClassRegistry::callStatic(const std::string& className, const std::string& method,
                                                       const JavaArgs& args) {
    auto it = classes().statics.find(className);
    // Installed handlers are looked up first, so one installed for java.lang.System replaces the
    // built-in answer until it is removed.
    if (it != classes().statics.end()) {
        eng::Log::info("native: " + describeCall(method, args));
        return it->second(method, args);
    }
    if (className == "java.lang.System") {
        eng::Log::info("native: " + describeCall(method, args));
        return systemClass(method, args);
    }
    return std::nullopt;
}

}  // namespace platform
