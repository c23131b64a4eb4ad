// What the runner needs from the platform: events in, frames out. The headless back end
// draws nothing; the window back end drives SDL, OpenGL and the audio device.
#pragma once
#include <memory>
#include <string>

namespace eng {

class Backend {
public:
    virtual ~Backend() = default;
    // Feeds window events to the input queue; false when the window was closed.
    virtual bool pumpEvents() { return true; }
    // After a frame: presents what the render system drew (keeping a copy when asked).
    virtual void present() {}
    // Whether present() keeps the frame for screenshot() (on by default; the real time loop
    // turns it off). A windowed run keeps it in the back buffer, shown on the screen when the
    // next frame begins, so no copy of it is made.
    virtual void keepFrames(bool keep) {}
    // Writes the last frame that was presented and kept, as PNG: what the player saw, never
    // a fresh drawing of a scene that has not started yet.
    virtual bool screenshot(const std::string& path, std::string& error) {
        error = "no window in this run";
        return false;
    }
    // True once a frame has been presented and kept.
    virtual bool framePresented() const { return false; }
    virtual bool windowed() const { return false; }
    // Gives the run a screen (a window) of this many pixels, as a player resizing the window
    // would; the layout follows from the next frame on.
    virtual bool resize(int width, int height, std::string& error);

    // Creates the back end for this run (audio and rendering systems included).
    static std::unique_ptr<Backend> create(bool headless, int width, int height, std::string& error);
};

}  // namespace eng
