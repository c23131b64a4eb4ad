#include "engine/ui/UiCollector.h"

#include <algorithm>

#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"

namespace eng {

namespace {

template <class T>
bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

bool isScreenElement(const Component& c) { return isA<UIElement>(c) || isA<GUITexture>(c) || isA<GUIText>(c); }

// The screen's elements and the canvases above them, in hierarchy order, kept by the World as
// they come and go; canvases count while disabled, since a disabled one hides what it holds.
struct Lists {
    ComponentList elements{&isScreenElement, {}};
    ComponentList canvases{&isA<Canvas>, {ComponentList::Order::Hierarchy, true, false}};
    Lists() {
        World::current().addList(&elements);
        World::current().addList(&canvases);
    }
};

Lists& lists() {
    static Lists l;
    return l;
}

// The object's canvas: its first that is not destroyed.
const Canvas* canvasOf(const GameObject* o) {
    for (auto& holder : o->components())
        if (auto* c = dynamic_cast<Canvas*>(holder.get()); c && c->lifetime().alive()) return c;
    return nullptr;
}

}  // namespace

void UiCollector::collect(UiSnapshot& out) {
    out.clear();
    Lists& l = lists();
    // Canvases numbered in hierarchy order, one per object, as the elements below them meet them.
    thread_local std::vector<std::pair<const GameObject*, int>> canvasAt;
    canvasAt.clear();
    for (Component* c : l.canvases.items()) {
        const GameObject* o = c->gameObject();
        if (canvasOf(o) == c) canvasAt.push_back({o, static_cast<int>(canvasAt.size())});
    }
    int order = 0;
    for (Component* c : l.elements.items()) {
        const int at = order++;
        if (auto* t = dynamic_cast<GUITexture*>(c)) {
            out.screen.push_back({t, nullptr, t->depth(), at});
        } else if (auto* x = dynamic_cast<GUIText*>(c)) {
            out.screen.push_back({nullptr, x, x->depth(), at});
        } else {
            const Canvas* canvas = nullptr;
            int canvasOrder = -1;
            for (const GameObject* o = c->gameObject(); o && !canvas; o = o->parent()) {
                for (const auto& [holder, index] : canvasAt)
                    if (holder == o) {
                        canvas = canvasOf(o);
                        canvasOrder = index;
                        break;
                    }
            }
            if (canvas && !canvas->enabled()) continue;
            out.layout.push_back(
                {static_cast<UIElement*>(c), canvas, canvas ? canvas->sortingOrder : 0, canvasOrder, at});
        }
    }
}

void UiCollector::sortBackToFront(std::vector<UiEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const UiEntry& a, const UiEntry& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.order < b.order;
    });
}

}  // namespace eng
