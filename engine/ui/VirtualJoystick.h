// The on-screen joystick of a phone game, on the screen texture of its base. A touch (or the
// mouse) that goes down on the base, or anywhere in the press area at the lower left of the
// screen (the base then moves under it), takes the joystick; the knob follows that touch
// within the base's radius, and the axes "Horizontal" and "Vertical" are the knob's offset over
// the radius (-1 to 1, 0 inside the dead zone). Letting go puts base and knob back and the
// axes to 0. Other touches are left to the rest of the screen.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace eng {

template <class T>
class ClassBuilder;

class VirtualJoystick : public Component {
public:
    Ref<GUITexture> knob;
    float deadZone = 0.1f;  // of the radius
    // Width and height, as fractions of the screen from its lower-left corner, of the area
    // where a press also takes the joystick.
    glm::vec2 pressArea{1.0f / 3.0f, 0.5f};

    void Update() override;
    void OnDisable() override;

    bool held() const { return finger_ >= 0; }
    int finger() const { return finger_; }  // the touch holding it, -1 when free
    glm::vec2 value() const { return value_; }

    static void Reflect(ClassBuilder<VirtualJoystick>& c);

private:
    GUITexture* base() const;
    bool take(GUITexture& base, glm::vec2 at);
    void follow(GUITexture& base, glm::vec2 at);
    void release();

    int finger_ = -1;
    glm::vec3 baseHome_{0}, knobHome_{0};
    glm::vec2 value_{0};
};

}  // namespace eng
