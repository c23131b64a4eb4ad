/*
 * Turns one touch into two virtual input axes. While no touch is held, each frame's update offers
 * new touches to the base until one is taken, then follows that touch by its finger id until it
 * ends, is cancelled or disappears from the list. Taking stores the resting positions that
 * releasing puts back, so the two must stay paired.
 */
#include "engine/ui/VirtualJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace eng {

namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";

glm::vec2 screenSize() { return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

}  // namespace

GUITexture* VirtualJoystick::base() const { return GetComponent<GUITexture>(); }

bool VirtualJoystick::take(GUITexture& b, glm::vec2 at) {
    const bool onBase = b.HitTest(at);
    const glm::vec2 area = pressArea * screenSize();
    if (!onBase && !(at.x <= area.x && at.y <= area.y)) return false;
    // Both homes are stored before anything moves; stored after the base is re-centred, release
    // would leave it at the press point.
    baseHome_ = b.gameObject()->transform().position();
    if (knob) knobHome_ = knob->gameObject()->transform().position();
    if (!onBase) {
        b.placeCentreAt(at);
        if (knob) knob->placeCentreAt(at);
    }
    return true;
}

void VirtualJoystick::follow(GUITexture& b, glm::vec2 at) {
    const ScreenRect r = b.screenRect();
    const float radius = 0.5f * std::min(r.width, r.height);
    if (radius <= 0) return;
    glm::vec2 offset = at - r.centre();
    const float length = glm::length(offset);
    // With a 200 by 160 base the radius is 80, so a touch 120 to the right is pulled back to 80
    // and gives a value of 1.
    if (length > radius) offset *= radius / length;
    if (knob) knob->placeCentreAt(r.centre() + offset);
    value_ = offset / radius;
    // Only the value is zeroed here; the knob has already been placed and still shows the small
    // offset.
    if (glm::length(value_) < deadZone) value_ = glm::vec2(0);
    Input::SetVirtualAxis(kHorizontal, value_.x);
    Input::SetVirtualAxis(kVertical, value_.y);
}

void VirtualJoystick::release() {
    // OnDisable also comes here with no touch held; without this check the base would jump to a
    // home position that was never stored.
    if (finger_ < 0) return;
    finger_ = -1;
    value_ = glm::vec2(0);
    if (GUITexture* b = base()) b->gameObject()->transform().setPosition(baseHome_);
    if (knob) knob->gameObject()->transform().setPosition(knobHome_);
    Input::ClearVirtualAxis(kHorizontal);
    Input::ClearVirtualAxis(kVertical);
}

void VirtualJoystick::Update() {
    GUITexture* b = base();
    if (!b) return;
    if (finger_ < 0) {
        for (int i = 0; i < Input::touchCount() && finger_ < 0; ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began && take(*b, t.position)) finger_ = t.fingerId;
        }
        if (finger_ < 0) return;
    }
    // The last entry of the touch is the one that counts (a touch may end and begin in a frame).
    const Touch* mine = nullptr;
    Touch t;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch candidate = Input::GetTouch(i);
        if (candidate.fingerId != finger_) continue;
        t = candidate;
        mine = &t;
    }
    if (!mine || mine->phase == TouchPhase::Ended || mine->phase == TouchPhase::Canceled) {
        release();
        return;
    }
    follow(*b, mine->position);
}

void VirtualJoystick::OnDisable() { release(); }

void VirtualJoystick::Reflect(ClassBuilder<VirtualJoystick>& c) {
    c.field("knob", &VirtualJoystick::knob);
    c.field("deadZone", &VirtualJoystick::deadZone);
    c.field("pressArea", &VirtualJoystick::pressArea);
}

}  // namespace eng
