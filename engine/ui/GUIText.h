// A line of text drawn in screen space at its object's normalised position on the reference
// page.
#pragma once
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/ui/ScreenElement.h"

namespace eng {

template <class T>
class ClassBuilder;

class GUIText : public ScreenElement {
public:
    std::string text;
    int fontSize = 24;  // pixels; 0 means the default size
    glm::vec4 color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::UpperLeft;
    glm::vec2 pixelOffset{0, 0};
    bool bold = true;
    bool outline = true;
    // Set by the font sizer: the font is the page's width over this (0: a fixed font).
    int fontDivisor = 0;
    // Reference pixels on the page that the font sizer keeps the text within, making the font
    // smaller for words that would be wider (a caption on its tag in a longer language); 0: none.
    float fitWidth = 0;
    // On the reference page, or at a fraction of the whole screen (see GUITexture::onPage).
    bool onPage = true;

    // The box the text covers as drawn (measured with the text font).
    ScreenRect screenRect() const override;
    glm::vec2 anchorPoint() const;  // pixels from the bottom-left
    float depth() const;
    static void Reflect(ClassBuilder<GUIText>& c);
};

}  // namespace eng
