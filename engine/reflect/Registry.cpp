/*
 * Stores and looks up the class, method and static tables that the builders in the header fill. A
 * call by name goes from the component's ClassInfo to its MethodInfo, whose function converts the
 * JSON argument and calls the member. Classes are owned by the one Registry, and lookups hand out
 * pointers into its maps.
 */
#include "engine/reflect/Registry.h"

#include "engine/core/Log.h"

namespace eng {

const FieldInfo* ClassInfo::field(std::string_view n) const {
    auto it = fields.find(n);
    return it == fields.end() ? nullptr : &it->second;
}

const MethodInfo* ClassInfo::method(std::string_view n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
}

// Counts the class itself, then follows the base links up to a class without one.
bool ClassInfo::isA(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == className) return true;
    return false;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

// The ClassInfo lives on the heap, so the returned reference and the pointers in byType_ survive
// later insertions. Adding a name again would destroy the earlier ClassInfo, which is why
// registerComponent looks the name up first.
ClassInfo& Registry::addClass(const std::string& name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    ClassInfo& ref = *info;
    classes_[name] = std::move(info);
    return ref;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::findByType(const std::type_info& type) const {
    // The keys are addresses, but one type may have several type_info objects across shared
    // libraries, so the types themselves are compared.
    for (auto& [t, info] : byType_)
        if (*t == type) return info;
    return nullptr;
}

void Registry::bindType(const std::type_info& type, const ClassInfo* info) { byType_[&type] = info; }

std::vector<std::string> Registry::classNames() const {
    std::vector<std::string> out;
    for (auto& [n, c] : classes_) out.push_back(n);
    return out;
}

void Registry::addStatic(StaticInfo info) {
    const std::string name = info.name;
    statics_[name] = std::move(info);
}

const StaticInfo* Registry::findStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::staticNames() const {
    std::vector<std::string> out;
    for (auto& [n, s] : statics_) out.push_back(n);
    return out;
}

void Registry::addReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }

void Registry::resetStatics() {
    for (auto& r : resets_) r();
}

std::unique_ptr<Component> Registry::createComponent(const ClassInfo& info) const {
    // An abstract class has no create function and gives null.
    return info.create ? info.create() : nullptr;
}

bool Registry::call(Component& c, std::string_view method, const Json& arg) {
    const ClassInfo* info = c.classInfo();
    if (!info) return false;
    // Inherited methods are found without walking the bases, because ClassBuilder::base copies
    // them into the derived class.
    const MethodInfo* m = info->method(method);
    if (!m) return false;
    m->call(c, arg);
    return true;
}

}  // namespace eng
