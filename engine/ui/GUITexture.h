// A picture drawn in screen space: anchored at its object's normalised position (x, y from
// the bottom-left, z orders elements), with a pixel rectangle relative to that anchor.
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

    ScreenRect screenRect() const override;
    float depth() const;
    static void Reflect(ClassBuilder<GUITexture>& c);
};

}  // namespace eng
