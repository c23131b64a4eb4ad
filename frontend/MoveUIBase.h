// Entrance and exit motion of one interface element, configured entirely in the scene: slide
// in along x or y from an offset, pop up in scale, pulse, fade its alpha, or move to a fixed
// point; Reverse sends it out again. Buttons and panels bind CallStart / Reverse by name.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class MoveUIBase : public eng::Component {
public:
    bool xDir = false;
    bool yDir = false;
    bool left = false;
    bool up = false;
    bool popup = false;
    bool scale = false;
    bool directPlay = false;
    float time = 0;
    float delay = 0;
    float revdelay = 0;
    float alphaVal = 0;
    float _val = 0;
    eng::EaseType effectType = eng::EaseType::easeInQuad;  // curve 0
    eng::LoopType loopType = eng::LoopType::none;
    int addValue = 0;
    glm::vec3 _pos{0};
    bool alphaFade = false;
    bool moveToPos = false;
    bool IsText = false;
    glm::vec4 _textColor{1, 1, 1, 1};

    void Awake() override;

    void CallStart();
    void Reverse();
    void CallWithReverse();
    void Call();

    void TextFade(float value);
    void SpriteFade(float value);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();
    void OnTextFadeReverseComplete();
    void OnSpriteFadeReverseComplete();

    // Where the layout put the element (x and y), recorded at creation.
    glm::vec2 restingPosition() const { return rest_; }

    static void Reflect(eng::ClassBuilder<MoveUIBase>& c);

private:
    float currentAlpha() const;
    void setAlpha(float a, bool text);
    void slideTo(float x, float y, float after) const;

    glm::vec2 rest_{0};
    glm::vec3 ownScale_{1};
};
