/*
 * Turns the frame's presses into button clicks. dispatchFrame takes them one at a time: buttonAt
 * refills the caller's snapshot and finds the button, then press runs it. A press that lands on no
 * button is dropped.
 */
#include "engine/ui/ButtonDispatcher.h"

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UiCollector.h"

namespace eng {

UIButton* ButtonDispatcher::buttonAt(glm::vec2 point, UiSnapshot& snap) {
    UiCollector::collect(snap);
    const UiEntry* top = nullptr;
    for (const UiEntry& e : snap.layout) {
        if (!e.element->raycastTarget || !e.element->HitTest(point)) continue;
        // Canvas order decides first: an entry with sortingOrder 2 and order 1 beats one with
        // sortingOrder 1 and order 9.
        if (!top || e.sortingOrder > top->sortingOrder || (e.sortingOrder == top->sortingOrder && e.order > top->order))
            top = &e;
    }
    if (!top) return nullptr;
    const GameObject* stop = top->canvas ? top->canvas->gameObject() : nullptr;
    for (GameObject* o = top->element->gameObject(); o; o = o->parent()) {
        if (UIButton* b = o->GetComponent<UIButton>(); b && b->enabled()) return b;
        // Tested after the lookup, so a button on the canvas's own object still counts. Without a
        // canvas, stop is null and the climb ends at the root.
        if (o == stop) break;
    }
    return nullptr;
}

void ButtonDispatcher::press(UIButton& button) {
    if (!button.interactable) return;
    if (!button.clickSound.empty()) {
        const GameObject* listener = World::current().findWithTag("MainCamera");
        Audio::playOneShot(button.clickSound, listener ? listener->transform().position() : glm::vec3(0));
    }
    button.click();
}

void ButtonDispatcher::dispatchFrame(UiSnapshot& snap) {
    if (!Input::GetMouseButtonDown(0)) return;
    // Copied: a bound method may change the input state (automation, tests).
    const std::vector<glm::vec2> presses = Input::pressesThisFrame();
    for (const glm::vec2& p : presses)
        if (UIButton* b = buttonAt(p, snap)) press(*b);
}

}  // namespace eng
