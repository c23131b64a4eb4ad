/*
 * Turns the flags set in the scene into tween requests. Awake fills in defaults, records the
 * resting place and scale and moves a sliding element to its offset; CallStart brings it in and
 * Reverse sends it out. The flags combine, so one CallStart can start several tweens on the same
 * object. A fade runs through ValueTo, which calls back by method name with each new alpha. _val
 * has two uses: the starting scale of a popup and the resting coordinate of a slide.
 */
#include "frontend/MoveUIBase.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/iTween.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"

using namespace eng;

namespace {

// The element's colour: a layout text or image first, else a screen text or texture.
glm::vec4* colourOf(GameObject* o, bool text) {
    // The pointer leads into the component itself, so writing through it recolours the element. It
    // is null when the object has neither kind of component.
    if (text) {
        if (auto* t = o->GetComponent<UIText>()) return &t->color;
        if (auto* t = o->GetComponent<GUIText>()) return &t->color;
    } else {
        if (auto* i = o->GetComponent<UIImage>()) return &i->color;
        if (auto* i = o->GetComponent<GUITexture>()) return &i->color;
    }
    return nullptr;
}

}  // namespace

void MoveUIBase::Awake() {
    Transform& t = gameObject()->transform();
    // Read before a popup shrinks the element, since this is the scale it grows back to.
    ownScale_ = t.localScale();
    // In these fields 0 means not set, so it cannot be chosen as a value: an alphaVal of 0 becomes
    // 1. An own scale of 1 gives a popup start of 0.5.
    if (_val == 0) _val = ownScale_.x - 0.5f;
    if (addValue == 0) addValue = 1;
    if (alphaVal == 0) alphaVal = 1;
    if (time == 0) time = 1;
    // A curve or loop number from a hand-edited scene that the facility does not know.
    if (!easeTypeFromInt(static_cast<int>(effectType))) effectType = EaseType::linear;
    if (!loopTypeFromInt(static_cast<int>(loopType))) loopType = LoopType::none;

    glm::vec3 p = t.position();
    rest_ = {p.x, p.y};
    if (xDir) {
        // A slide replaces the scene's _val with the resting coordinate, then shifts the element.
        // Resting at x 0.3 with addValue 1, it starts at -0.7 when left is set and at 1.3
        // otherwise.
        _val = p.x;
        p.x += left ? -static_cast<float>(addValue) : static_cast<float>(addValue);
    }
    if (yDir) {
        _val = p.y;
        p.y += up ? static_cast<float>(addValue) : -static_cast<float>(addValue);
    }
    if (xDir || yDir) t.setPosition(p);

    // Comes after the shift, so that the slide has a distance to cover.
    if (directPlay) CallStart();

    if (IsText && alphaFade) {
        if (glm::vec4* c = colourOf(gameObject(), true)) *c = glm::vec4(glm::vec3(_textColor), 0);
    } else if (glm::vec4* c = colourOf(gameObject(), false)) {
        // Keeps the picture's own colour; Reverse takes its alpha as the target of a picture's
        // fade.
        _textColor = *c;
    }
}

// An element without a colour reads as 0, and setAlpha passes over it, so a fade on it shows
// nothing.
float MoveUIBase::currentAlpha() const {
    const glm::vec4* c = colourOf(gameObject(), IsText);
    return c ? c->a : 0;
}

void MoveUIBase::setAlpha(float a, bool text) {
    if (glm::vec4* c = colourOf(gameObject(), text)) c->a = a;
}

// With both axes flagged each axis slides to its own resting coordinate; `_val` keeps the
// resting y, as it always has, and alone decides a single-axis slide.
void MoveUIBase::slideTo(float xOffset, float yOffset, float after) const {
    if (!xDir && !yDir) return;
    TweenArgs a;
    // Resting at (0.3, 0.2) with both axes, left and up set, Reverse asks for x = 0.3 - 1 = -0.7
    // and y = 0.2 + 1 = 1.2.
    if (xDir) a.x = (yDir ? rest_.x : _val) + xOffset;
    if (yDir) a.y = _val + yOffset;
    a.time = time;
    a.delay = after;
    a.easetype = effectType;
    a.looptype = loopType;
    iTween::MoveTo(gameObject(), a);
}

void MoveUIBase::CallStart() {
    GameObject* o = gameObject();
    if (popup) {
        Transform& t = o->transform();
        // Only x and y start at _val; z keeps its own scale throughout.
        t.setLocalScale({_val, _val, ownScale_.z});
        TweenArgs a;
        a.scale = ownScale_;
        a.time = time;
        a.delay = delay;
        a.easetype = effectType;
        a.looptype = loopType;
        iTween::ScaleTo(o, a);
    }
    if (scale) {
        TweenArgs a;
        // A change relative to the current scale: 1 goes to 0.5 in x and y. The loop type decides
        // whether it repeats.
        a.amount = glm::vec3(-0.5f, -0.5f, 0);
        a.time = time;
        a.delay = delay;
        a.easetype = effectType;
        a.looptype = loopType;
        iTween::ScaleAdd(o, a);
    }
    if (alphaFade) {
        TweenArgs a;
        a.from = currentAlpha();
        a.to = alphaVal;
        // The fade ends 0.1 s before the other motions and is never negative: a time of 1 gives
        // 0.9, a time of 0.05 gives 0.
        a.time = time - 0.1f > 0 ? time - 0.1f : 0;
        a.delay = delay;
        a.easetype = effectType;
        a.onupdate = IsText ? "TextFade" : "SpriteFade";
        a.oncomplete = IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete";
        iTween::ValueTo(o, a);
    }
    if (moveToPos) {
        TweenArgs a;
        a.position = _pos;
        a.time = time;
        a.delay = delay;
        a.easetype = effectType;
        a.looptype = loopType;
        iTween::MoveTo(o, a);
    }
    // With alphaFade set no slide starts here; Call remains available by name for it.
    if (!alphaFade) Call();
}

void MoveUIBase::Call() { slideTo(0, 0, delay); }

void MoveUIBase::Reverse() {
    // The way out is one unit whatever addValue is. Both offsets are passed, and slideTo drops the
    // axis that is not flagged.
    slideTo(left ? -1.0f : 1.0f, up ? 1.0f : -1.0f, revdelay);
    if (alphaFade) {
        TweenArgs a;
        a.from = currentAlpha();
        a.to = IsText ? 0 : _textColor.a;
        a.time = time;
        a.delay = revdelay;
        a.easetype = effectType;
        a.onupdate = IsText ? "TextFade" : "SpriteFade";
        a.oncomplete = IsText ? "OnTextFadeReverseComplete" : "OnSpriteFadeReverseComplete";
        iTween::ValueTo(gameObject(), a);
    }
}

void MoveUIBase::CallWithReverse() {
    slideTo(0, 0, delay);
    // Counted from this call, not from the arrival: with time 1 and delay 0 Reverse runs at 2 s,
    // one second after the slide ends. A delay shortens that rest.
    Invoke("Reverse", time + 1);
}

void MoveUIBase::TextFade(float value) { setAlpha(value, true); }
void MoveUIBase::SpriteFade(float value) { setAlpha(value, false); }
// Writes the exact target, so the final alpha does not hang on the curve's last step.
void MoveUIBase::OnTextFadeComplete() { setAlpha(alphaVal, true); }
void MoveUIBase::OnSpriteFadeComplete() { setAlpha(alphaVal, false); }
void MoveUIBase::OnTextFadeReverseComplete() { setAlpha(0, true); }
void MoveUIBase::OnSpriteFadeReverseComplete() { setAlpha(0, false); }

void MoveUIBase::Reflect(ClassBuilder<MoveUIBase>& c) {
    c.field("xDir", &MoveUIBase::xDir);
    c.field("yDir", &MoveUIBase::yDir);
    c.field("left", &MoveUIBase::left);
    c.field("up", &MoveUIBase::up);
    c.field("popup", &MoveUIBase::popup);
    c.field("scale", &MoveUIBase::scale);
    c.field("directPlay", &MoveUIBase::directPlay);
    c.field("time", &MoveUIBase::time);
    c.field("delay", &MoveUIBase::delay);
    c.field("revdelay", &MoveUIBase::revdelay);
    c.field("alphaVal", &MoveUIBase::alphaVal);
    c.field("_val", &MoveUIBase::_val);
    c.field("effectType", &MoveUIBase::effectType);
    c.field("loopType", &MoveUIBase::loopType);
    c.field("addValue", &MoveUIBase::addValue);
    c.field("_pos", &MoveUIBase::_pos);
    c.field("alphaFade", &MoveUIBase::alphaFade);
    c.field("moveToPos", &MoveUIBase::moveToPos);
    c.field("IsText", &MoveUIBase::IsText);
    c.field("_textColor", &MoveUIBase::_textColor);
    c.method("CallStart", &MoveUIBase::CallStart);
    c.method("Reverse", &MoveUIBase::Reverse);
    c.method("CallWithReverse", &MoveUIBase::CallWithReverse);
    c.method("Call", &MoveUIBase::Call);
    // The tweens name these callbacks as strings, so the names here and in CallStart and Reverse
    // must stay the same.
    c.method("TextFade", &MoveUIBase::TextFade);
    c.method("SpriteFade", &MoveUIBase::SpriteFade);
    c.method("OnTextFadeComplete", &MoveUIBase::OnTextFadeComplete);
    c.method("OnSpriteFadeComplete", &MoveUIBase::OnSpriteFadeComplete);
    c.method("OnTextFadeReverseComplete", &MoveUIBase::OnTextFadeReverseComplete);
    c.method("OnSpriteFadeReverseComplete", &MoveUIBase::OnSpriteFadeReverseComplete);
}
