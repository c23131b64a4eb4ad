// Common part of the layout interface's images and texts: a size in reference pixels,
// centred on the object's position below its canvas, scaled by the object's scale.
#pragma once
#include "engine/ui/ScreenElement.h"

namespace eng {

template <class T>
class ClassBuilder;

class UIElement : public ScreenElement {
public:
    glm::vec2 size{200, 60};
    glm::vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;

    ScreenRect screenRect() const override;
    int sortingOrder() const;
    static void Reflect(ClassBuilder<UIElement>& c);
};

class UIImage : public UIElement {
public:
    std::string picture;
    static void Reflect(ClassBuilder<UIImage>& c);
};

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 32;  // reference pixels
    int alignment = 4;    // a TextAnchor: 4 is middle centre
    bool bold = true;
    bool outline = true;
    static void Reflect(ClassBuilder<UIText>& c);
};

}  // namespace eng
