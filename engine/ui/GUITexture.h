// A picture drawn in screen space: anchored at its object's normalised position (x, y from
// the bottom-left of the reference page, z orders elements), with a pixel rectangle relative
// to that anchor.
#pragma once
#include <string>

#include "engine/ui/ScreenElement.h"

namespace eng {

template <class T>
class ClassBuilder;

class GUITexture : public ScreenElement {
public:
    std::string texture;  // picture name
    glm::vec4 color{1, 1, 1, 1};
    glm::vec4 pixelInset{0, 0, 64, 64};  // x, y, width, height in pixels
    // Size in reference pixels when the texture sizer sized it (0 x 0: never sized); the
    // pixel rectangle follows the screen from it.
    glm::vec2 referenceSize{0, 0};
    // On the reference page (the game's screens), or placed in plain screen pixels and
    // fractions of the whole screen (layers that cover the window, like the phone's own pages).
    bool onPage = true;

    ScreenRect screenRect() const override;
    // Moves the object so that the picture's centre is drawn at this screen point (wherever the
    // page lies in the window, margins included).
    void placeCentreAt(glm::vec2 screenPoint);
    float depth() const;
    static void Reflect(ClassBuilder<GUITexture>& c);
};

}  // namespace eng
