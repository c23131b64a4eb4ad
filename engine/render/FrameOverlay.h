// What is drawn over the cameras in each frame (the screen interface), handed to the render
// system by the layer that owns it so that drawing knows nothing about interfaces.
#pragma once

namespace eng {

class RenderDevice;

class FrameOverlay {
public:
    virtual ~FrameOverlay() = default;
    // Into the device's open frame, after every camera.
    virtual void draw(RenderDevice& device) = 0;
    // Before a new scene's first frame: claims (PictureLibrary::claim) the pictures it is about
    // to draw, so they outlive what the last scene leaves.
    virtual void claimPictures() {}
    // After the device has ended its frame.
    virtual void frameEnded() {}
    // Before a redraw of the last frame (screenshots): no game code runs.
    virtual void beginRedraw() {}
};

}  // namespace eng
