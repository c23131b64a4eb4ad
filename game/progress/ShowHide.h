// Showing and hiding one screen element. Showing turns both its object and its component
// on, so an element the scene keeps inactive or disabled appears either way; hiding turns
// only the component off, so the element's object (and what hangs below it) stays as it was.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ShowHide {
public:
    static void set(eng::Component* element, bool shown) {
        if (!element) return;
        if (shown) element->gameObject()->SetActive(true);
        element->setEnabled(shown);
    }
    static bool shown(const eng::Component* element) { return element && element->isActiveAndEnabled(); }
};
