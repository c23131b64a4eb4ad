// A named, tagged scene object with a transform, an active flag and its components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/math/Transform.h"

namespace eng {

struct ClassInfo;

class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    std::vector<GameObject*> children() const;
    // Child found by a relative path "a/b/c" of names.
    GameObject* findChild(std::string_view relativePath) const;
    std::string path() const;

    bool activeSelf() const { return active_; }
    // Kept up to date by SetActive and re-parenting, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Rises whenever any object's activeInHierarchy changes: a system that follows the
    // active state can tell that nothing was switched on or off since it last looked.
    static unsigned long activationChanges() { return activationChanges_; }
    // Rises with each object created: the order of creation.
    unsigned long serial() const { return serial_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Adds a component by class; Awake and OnEnable run at once when the object is active
    // in a running world.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>(), nullptr));
    }
    Component* AddComponent(std::string_view className);
    // Takes a component made elsewhere; `info` is looked up by its type when null.
    Component* AddComponent(std::unique_ptr<Component> c, const ClassInfo* info = nullptr);

    // Runs the named method on every component of this object that registers it.
    // Returns how many received it.
    int SendMessage(std::string_view method);
    int SendMessage(std::string_view method, const nlohmann::json& arg);

    Lifetime& lifetime() { return lifetime_; }
    bool destroyed() const { return destroyed_; }
    // True from the moment its destruction starts (its components are being told).
    bool destroying() const { return destroying_ || destroyed_; }
    bool keptAcrossLoads() const;

private:
    friend class World;
    friend class Component;
    void collectComponents(std::vector<Component*>& out, bool includeInactive) const;

    Transform transform_;
    unsigned long serial_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    static inline unsigned long activationChanges_ = 0;
    bool destroyed_ = false;
    bool destroying_ = false;
    bool dontDestroy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children())
        if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collectComponents(all, includeInactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace eng
