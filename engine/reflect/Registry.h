// The one place where names map to code: component classes with their scene-settable fields
// and name-callable methods, and the named static fields with their resets. Scene files,
// messages, delayed calls, tween callbacks, button bindings and automation all go through it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/ClassLookup.h"
#include "engine/core/Component.h"
#include "engine/reflect/Codec.h"

namespace eng {

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&, const RefResolver*)> set;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<void(Component&, const Json&)> call;
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, MethodInfo, std::less<>> methods;
    const ClassInfo* base = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    bool isA(std::string_view className) const;
};

struct StaticInfo {
    std::string name;  // "Owner.field"
    std::function<Json()> get;
    std::function<void(const Json&)> set;
};

class Registry : public ClassLookup {
public:
    static Registry& instance();

    ClassInfo& addClass(const std::string& name);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* findByType(const std::type_info& type) const;
    void bindType(const std::type_info& type, const ClassInfo* info);
    std::vector<std::string> classNames() const;

    void addStatic(StaticInfo info);
    const StaticInfo* findStatic(std::string_view name) const;
    std::vector<std::string> staticNames() const;
    // Resets run in registration order, returning every static to its process-start value.
    void addReset(std::function<void()> reset);
    void resetStatics();

    // Calls a registered method by name; false when the class has no such method.
    static bool call(Component& c, std::string_view method, const Json& arg = nullptr);

    // What objects ask of it (ClassLookup).
    const ClassInfo* classNamed(std::string_view name) const override { return find(name); }
    const ClassInfo* classOfType(const std::type_info& type) const override { return findByType(type); }
    std::unique_ptr<Component> createComponent(const ClassInfo& info) const override;
    const std::string& classNameOf(const ClassInfo& info) const override { return info.name; }
    bool classIsA(const ClassInfo& info, std::string_view className) const override { return info.isA(className); }
    bool callMethod(Component& c, std::string_view method, const Json& arg) const override {
        return call(c, method, arg);
    }

private:
    Registry() { ClassLookup::install(this); }
    ~Registry() override { ClassLookup::install(nullptr); }

    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
    std::map<const std::type_info*, const ClassInfo*> byType_;
    std::map<std::string, StaticInfo, std::less<>> statics_;
    std::vector<std::function<void()>> resets_;
};

// Makes `storage` readable and settable by automation as `fullName` ("Owner.field") and
// resettable to `initial`.
template <class V>
void registerStatic(const std::string& fullName, V* storage, V initial) {
    StaticInfo s;
    s.name = fullName;
    s.get = [storage] { return Codec<V>::write(*storage); };
    s.set = [storage](const Json& j) { Codec<V>::read(j, *storage, nullptr); };
    Registry::instance().addStatic(std::move(s));
    Registry::instance().addReset([storage, initial] { *storage = initial; });
}

// Used inside a class's static Reflect(ClassBuilder<T>&):
//   c.field("MoveSpeed", &Controller::MoveSpeed);
//   c.method("Jump", &Controller::Jump);
//   c.staticField("pausebool", &Controller::pausebool, false);
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B>
    ClassBuilder& base() {
        info_.base = Registry::instance().findByType(typeid(B));
        DS_CHECK(info_.base, "a base class registers before the classes built on it");
        if (info_.base) {
            for (auto& [n, f] : info_.base->fields) info_.fields.emplace(n, f);
            for (auto& [n, m] : info_.base->methods) info_.methods.emplace(n, m);
        }
        return *this;
    }

    template <class V, class Owner>
    ClassBuilder& field(const std::string& name, V Owner::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const Component& c) { return Codec<V>::write(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Json& j, const RefResolver* r) {
            Codec<V>::read(j, static_cast<T&>(c).*member, r);
        };
        info_.fields[name] = std::move(f);
        return *this;
    }

    // A field read and written through accessors (for values kept elsewhere).
    template <class V>
    ClassBuilder& property(const std::string& name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        FieldInfo f;
        f.name = name;
        f.get = [get](const Component& c) { return Codec<V>::write(get(static_cast<const T&>(c))); };
        f.set = [set](Component& c, const Json& j, const RefResolver* r) {
            V v{};
            Codec<V>::read(j, v, r);
            set(static_cast<T&>(c), v);
        };
        info_.fields[name] = std::move(f);
        return *this;
    }

    template <class Owner>
    ClassBuilder& method(const std::string& name, void (Owner::*fn)()) {
        info_.methods[name] = {name, 0, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }

    template <class Owner, class A>
    ClassBuilder& method(const std::string& name, void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.methods[name] = {name, 1, [fn](Component& c, const Json& j) {
                                   Arg a{};
                                   if (!j.is_null()) Codec<Arg>::read(j, a, nullptr);
                                   (static_cast<T&>(c).*fn)(a);
                               }};
        return *this;
    }

    // A static field shared between scenes, readable by automation and reset to `initial`.
    template <class V>
    ClassBuilder& staticField(const std::string& name, V* storage, V initial) {
        registerStatic(info_.name + "." + name, storage, std::move(initial));
        return *this;
    }

private:
    ClassInfo& info_;
};

// Registers T under `name`; T must have `static void Reflect(ClassBuilder<T>&)`.
template <class T>
const ClassInfo& registerComponent(const std::string& name) {
    Registry& r = Registry::instance();
    if (const ClassInfo* existing = r.find(name)) return *existing;
    ClassInfo& info = r.addClass(name);
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    r.bindType(typeid(T), &info);
    ClassBuilder<T> b(info);
    T::Reflect(b);
    return info;
}

// Static holders that are not components register their statics through this.
class StaticsBuilder {
public:
    explicit StaticsBuilder(std::string owner) : owner_(std::move(owner)) {}
    template <class V>
    StaticsBuilder& staticField(const std::string& name, V* storage, V initial) {
        registerStatic(owner_ + "." + name, storage, std::move(initial));
        return *this;
    }

private:
    std::string owner_;
};

}  // namespace eng
