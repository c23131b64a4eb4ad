// The components of one kind that a frame walks (those with an Update, the renderers, the
// screen elements, ...), kept by the World as components come and go, are enabled or disabled
// and as objects are activated, deactivated or re-parented, so no frame gathers them by
// walking the whole scene.
//
// Members are live components on active objects (enabled ones unless the list takes disabled
// ones too), in one of two orders:
// - creation order, the order hooks run in: objects as they were created, each object's
//   components in the order they were added;
// - hierarchy order, the order of drawing and of the interface: root objects as they were
//   created, each followed by its children in turn, depth first.
//
// A list is registered with the World (World::addList) by its owner, which keeps it alive
// until World::removeList.
#pragma once
#include <cstddef>
#include <vector>

namespace eng {

class Component;
class GameObject;

class ComponentList {
public:
    enum class Order { Creation, Hierarchy };
    // Whether a component is of the list's kind; asked once per component class.
    using Kind = bool (*)(const Component&);

    struct Rules {
        Order order = Order::Hierarchy;
        bool takesDisabled = false;  // enabled or not (a canvas that hides what it holds)
        bool needsAwake = false;     // only components whose Awake has run
    };

    ComponentList(Kind kind, Rules rules) : kind_(kind), rules_(rules) {}
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    // The members now, in the list's order.
    const std::vector<Component*>& items();
    Order order() const { return rules_.order; }

    // True when `a` comes before `b` in hierarchy order (an object before its children).
    static bool hierarchyBefore(const GameObject* a, const GameObject* b);

private:
    friend class World;

    bool wants(const Component& c) const;
    void place(Component* c, bool in);
    // Drops what left and puts what came in its place; run before the World frees anything.
    void settle();
    bool before(const Component* a, const Component* b) const;

    Kind kind_;
    Rules rules_;
    int bit_ = -1;  // set by the World while registered
    std::vector<Component*> items_;
    std::vector<Component*> arrivals_;  // members not yet in place
    bool unsettled_ = false;
};

}  // namespace eng
