// Draws the screen-space interface through a render device: screen textures and texts in
// depth order (higher z in front), then the layout canvases by sorting order, each with its
// images and then its texts in hierarchy order; last, in depth order, the screen elements
// placed in plain screen pixels (the phone's own windows), over every canvas.
#pragma once

namespace eng {

class RenderDevice;
struct UiSnapshot;

class ScreenOverlay {
public:
    // `scratch` is refilled from the scene; passed in so frames reuse its storage.
    static void draw(RenderDevice& device, UiSnapshot& scratch);
    // Claims the pictures that draw() would draw now (PictureLibrary::claim), making none.
    static void claimPictures(UiSnapshot& scratch);
};

}  // namespace eng
