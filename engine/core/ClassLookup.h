// What objects need from the component registry without depending on it: classes by name
// and by type, and methods called by name (messages, delayed calls). engine/reflect's
// Registry installs itself here when it is first used; until then nothing is found.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Component;
struct ClassInfo;

class ClassLookup {
public:
    virtual ~ClassLookup() = default;

    virtual const ClassInfo* classNamed(std::string_view name) const = 0;
    virtual const ClassInfo* classOfType(const std::type_info& type) const = 0;
    // A new component of the class; null for an abstract class.
    virtual std::unique_ptr<Component> createComponent(const ClassInfo& info) const = 0;
    virtual const std::string& classNameOf(const ClassInfo& info) const = 0;
    virtual bool classIsA(const ClassInfo& info, std::string_view className) const = 0;
    // Runs a registered method of the component's class; false when it has none by that name.
    virtual bool callMethod(Component& c, std::string_view method, const nlohmann::json& arg) const = 0;

    // The installed lookup, or null before the registry exists.
    static const ClassLookup* installed();
    static void install(const ClassLookup* lookup);
};

}  // namespace eng
