/*
 * Implements the scene object: walking the tree through its Transform links, switching it on and
 * off, and owning its components. The ways to add a component all end in the overload that takes a
 * unique_ptr, which fills in owner, class info and serial before the World is told. Destroyed
 * objects and components can still be in the containers, so the searches here skip them by their
 * flag.
 */
#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

#include "engine/core/Check.h"
#include "engine/core/ClassLookup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {
unsigned long nextSerial() {
    static unsigned long serial = 0;
    return ++serial;
}
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this), serial_(nextSerial()) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? p->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(transform_.children().size());
    for (Transform* t : transform_.children())
        if (!t->gameObject()->destroyed_) out.push_back(t->gameObject());
    return out;
}

GameObject* GameObject::findChild(std::string_view relativePath) const {
    const GameObject* at = this;
    // For "a/b" the first pass finds child a and leaves "b"; the second finds b and leaves
    // nothing, ending the loop. An empty path returns this object. The first live child of a name
    // is taken without backtracking, so a second child named a is never searched.
    while (!relativePath.empty()) {
        const size_t slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        const GameObject* next = nullptr;
        for (Transform* t : at->transform_.children()) {
            GameObject* c = t->gameObject();
            if (!c->destroyed_ && c->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

// Builds the names from the root down, so the result includes the root's own name, unlike the
// relative paths findChild() takes.
std::string GameObject::path() const {
    const GameObject* p = parent();
    return p ? p->path() + "/" + name : name;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    // Set before the World is called, since both calls receive only the object and must find the
    // new state in it.
    active_ = on;
    World::current().refreshActive(this);
    World::current().activationChanged(this);
}

// One marked ancestor is enough to keep everything beneath it.
bool GameObject::keptAcrossLoads() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (o->dontDestroy_) return true;
    return false;
}

Component* GameObject::GetComponent(std::string_view className) const {
    DS_CHECK(components_.empty() || ClassLookup::installed(), "components exist only once the registry does");
    // Components are tried in the order they were added, and one without class info can never
    // match by name.
    for (auto& c : components_)
        if (!c->destroyed_ && c->classInfo() && ClassLookup::installed()->classIsA(*c->classInfo(), className))
            return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(std::string_view className) {
    const ClassLookup* classes = ClassLookup::installed();
    const ClassInfo* info = classes ? classes->classNamed(className) : nullptr;
    // A missing registry, an unknown name and an abstract class all leave `c` null and end in the
    // same logged error.
    std::unique_ptr<Component> c = info ? classes->createComponent(*info) : nullptr;
    if (!c) {
        Log::error("AddComponent: unknown component class '" + std::string(className) + "'");
        return nullptr;
    }
    return AddComponent(std::move(c), info);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, const ClassInfo* info) {
    // typeid of the dereferenced pointer yields the dynamic type, so a derived component held as a
    // Component still finds its own class.
    if (!info)
        if (const ClassLookup* classes = ClassLookup::installed()) info = classes->classOfType(typeid(*c));
    // One counter for all objects; ComponentList compares it to order the components of a single
    // object.
    static unsigned long serial = 0;
    c->owner_ = this;
    c->info_ = info;
    c->serial_ = ++serial;
    // Taken before the move below, which leaves `c` null.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Comes last because Awake and OnEnable may run inside it, and they need the owner set and the
    // component already findable on the object.
    World::current().componentAdded(raw);
    return raw;
}

int GameObject::SendMessage(std::string_view method) { return SendMessage(method, nullptr); }

int GameObject::SendMessage(std::string_view method, const nlohmann::json& arg) {
    const ClassLookup* classes = ClassLookup::installed();
    if (!classes) return 0;
    int received = 0;
    // Copy: a receiver may add components.
    std::vector<Component*> targets;
    for (auto& c : components_) targets.push_back(c.get());
    for (Component* c : targets) {
        // An earlier receiver may have destroyed this component after the pointers were copied.
        if (c->destroyed_) continue;
        if (classes->callMethod(*c, method, arg)) ++received;
    }
    return received;
}

void GameObject::collectComponents(std::vector<Component*>& out, bool includeInactive) const {
    // Ends the whole branch, as nothing below an inactive object is active. Otherwise the object's
    // own components come first, then each child's, depth first.
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (!c->destroyed_) out.push_back(c.get());
    for (Transform* t : transform_.children())
        if (!t->gameObject()->destroyed_) t->gameObject()->collectComponents(out, includeInactive);
}

}  // namespace eng
