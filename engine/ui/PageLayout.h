// Where the 1280 x 800 reference page lies on the screen. Every screen is laid out on that
// page: the page is scaled uniformly by min(screen width / 1280, screen height / 800) and
// centred, so pictures and texts keep their shape and their places relative to each other,
// and the screen's spare width (or height) is margin on both sides. Normalised positions
// (0..1 from the bottom-left) are positions on the page. An element that leaves the page is
// pushed on through the margin as it goes, so one parked off the page is off the screen at
// any size; a picture sized to the whole page or more is a backdrop and covers the screen.
#pragma once
#include <glm/glm.hpp>

#include "engine/ui/ScreenElement.h"

namespace eng {

class PageLayout {
public:
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 800;

    static float scale();       // screen pixels per reference pixel
    static float coverScale();  // the scale at which the page covers the screen
    static glm::vec2 origin();  // the page's bottom-left corner in screen pixels
    static glm::vec2 size();    // the page in screen pixels
    // A normalised page position in screen pixels.
    static glm::vec2 toScreen(glm::vec2 normalised);
    // A rectangle placed on the page, pushed through the margin by the share of it that lies
    // beyond the page's edge: wholly beyond, it lies wholly beyond the screen's edge.
    static ScreenRect pushOffPage(const ScreenRect& onPage);
    // A backdrop's rectangle: `reference` size at the cover scale, centred on the screen and
    // moved by its normalised position.
    static ScreenRect cover(glm::vec2 normalised, glm::vec2 pixels);
    static bool isBackdrop(glm::vec2 referenceSize) { return referenceSize.x >= kWidth && referenceSize.y >= kHeight; }

    // Pixel sizes follow the screen: textures sized by the texture sizer and texts sized by
    // the font sizer get their sizes for the current screen again. Runs once per frame and
    // does something only when the screen changed since the last time.
    static void follow();
    static void relayout();
};

}  // namespace eng
