/*
 * Starts or reverses the motion of the MoveUIBase elements under this object together. Start
 * gathers them afresh, replacing any list set in the scene, so elements added later are not driven
 * until it runs again. CallAllAnims and ReverseAll walk that list, switching the backdrop first
 * when blackScreen is set.
 */
#include "frontend/ButtonAnims.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "frontend/MoveUIBase.h"
#include "game/progress/ShowHide.h"

using namespace eng;

void ButtonAnims::Start() {
    _buttons.clear();
    for (MoveUIBase* m : gameObject()->GetComponentsInChildren<MoveUIBase>(false)) _buttons.push_back(m);
    if (mb_IsOnStart) CallAllAnims();
}

void ButtonAnims::showBlack(bool shown) {
    GameObject* o = _blackTexture.get();
    if (!o) return;
    // The backdrop may be a screen-space texture or a layout image, so both are tried.
    if (auto* t = o->GetComponent<GUITexture>()) ShowHide::set(t, shown);
    if (auto* i = o->GetComponent<UIImage>()) ShowHide::set(i, shown);
}

void ButtonAnims::CallAllAnims() {
    Log::info("showanims");
    if (blackScreen) showBlack(true);
    // Copied: an entrance may destroy or add elements.
    const auto members = _buttons;
    // Each reference is resolved at its turn, so one that has become null is skipped.
    for (const Ref<MoveUIBase>& m : members)
        if (MoveUIBase* e = m.get()) e->CallStart();
}

void ButtonAnims::ReverseAll() {
    if (blackScreen) showBlack(false);
    const auto members = _buttons;
    for (const Ref<MoveUIBase>& m : members)
        if (MoveUIBase* e = m.get()) e->Reverse();
}

void ButtonAnims::Reflect(ClassBuilder<ButtonAnims>& c) {
    c.field("_buttons", &ButtonAnims::_buttons);
    c.field("mb_IsOnStart", &ButtonAnims::mb_IsOnStart);
    c.field("blackScreen", &ButtonAnims::blackScreen);
    c.field("_blackTexture", &ButtonAnims::_blackTexture);
    c.method("CallAllAnims", &ButtonAnims::CallAllAnims);
    c.method("ReverseAll", &ButtonAnims::ReverseAll);
}
