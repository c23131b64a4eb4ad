// Root of a layout interface. Elements below it are placed in canvas units: the reference
// page of 1280 x 800 pixels spans x -6.4..6.4 and y -4..4 (one unit is 100 reference pixels)
// around the screen centre, and the whole page scales uniformly with the screen (PageLayout).
#pragma once
#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    static constexpr float kPixelsPerUnit = 100;

    static glm::vec2 toScreen(const glm::vec3& canvasPosition);  // screen pixels
    static glm::vec2 pixelScale();                               // screen pixels per reference pixel (the page's scale)
    static void Reflect(ClassBuilder<Canvas>& c);
};

}  // namespace eng
