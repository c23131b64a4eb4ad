/*
 * Packs one slide into TweenArgs with spring easing and starts it on the element's object; a null
 * element is skipped, so callers can pass unset references.
 */
#include "game/results/ScreenMotion.h"

#include "engine/core/Component.h"
#include "engine/tween/iTween.h"

void ScreenMotion::slide(eng::Component* element, float x, std::optional<float> y, float time, float delay) {
    if (!element) return;
    eng::TweenArgs a;
    a.x = x;
    a.y = y;
    a.time = time;
    a.delay = delay;
    a.easetype = eng::EaseType::spring;
    eng::iTween::MoveTo(element->gameObject(), a);
}
