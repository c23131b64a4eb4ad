#include "engine/ui/UiCollector.h"

#include "engine/core/KindCache.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"

namespace eng {

namespace {

bool live(Component* c) { return c->enabled() && c->lifetime().alive(); }

// Canvas, then the screen elements the overlay draws; other screen elements are skipped.
KindCache<Canvas, UIElement, GUITexture, GUIText>& kinds() {
    static KindCache<Canvas, UIElement, GUITexture, GUIText> k;
    return k;
}

struct Walker {
    UiSnapshot& out;
    int order = 0;
    int canvases = 0;

    // `canvas` is the nearest canvas above; `hidden` when that canvas is disabled.
    void visit(GameObject* o, const Canvas* canvas, int canvasOrder, bool hidden) {
        if (o->destroyed() || !o->activeSelf()) return;
        for (auto& holder : o->components()) {
            if (kinds().kindOf(holder.get()) != 0) continue;
            if (auto* c = static_cast<Canvas*>(holder.get()); c->lifetime().alive()) {
                canvas = c;
                canvasOrder = canvases++;
                hidden = !c->enabled();
                break;
            }
        }
        for (auto& holder : o->components()) {
            Component* c = holder.get();
            if (!live(c)) continue;
            const int kind = kinds().kindOf(c);
            if (kind <= 0) continue;
            const int at = order++;
            if (kind == 1) {
                auto* ui = static_cast<UIElement*>(c);
                if (!hidden) out.layout.push_back({ui, canvas, canvas ? canvas->sortingOrder : 0, canvasOrder, at});
            } else if (kind == 2) {
                auto* t = static_cast<GUITexture*>(c);
                out.screen.push_back({t, nullptr, t->depth(), at});
            } else if (kind == 3) {
                auto* x = static_cast<GUIText*>(c);
                out.screen.push_back({nullptr, x, x->depth(), at});
            }
        }
        for (Transform* t : o->transform().children()) visit(t->gameObject(), canvas, canvasOrder, hidden);
    }
};

}  // namespace

void UiCollector::collect(UiSnapshot& out) {
    out.clear();
    Walker w{out};
    for (GameObject* root : World::current().roots()) w.visit(root, nullptr, -1, false);
}

void UiCollector::sortBackToFront(std::vector<UiEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const UiEntry& a, const UiEntry& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.order < b.order;
    });
}

}  // namespace eng
