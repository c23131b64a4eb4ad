// The baseline the game's rendered frames are compared with: what a plain OpenGL program
// costs when it issues the same draw calls and triangles and shades the same fragments as a
// frame of the game, through one lit shader, in the game's own window and context.
#pragma once
#include <cstdint>

#include "BaselinePlan.h"
#include "engine/render/GlProgram.h"

namespace bench {

class BareRenderer {
public:
    // With `withCopies`, each frame first copies the counts' pixels from a kept picture into the
    // window (colour, then depth with stencil, in full-width bands from the bottom), as the
    // game's frame copies a backdrop picture, and makes no clear the copy covers.
    BareRenderer(int width, int height, const BaselineCounts& counts, bool withCopies = false);
    ~BareRenderer();
    BareRenderer(const BareRenderer&) = delete;
    BareRenderer& operator=(const BareRenderer&) = delete;

    bool ready() const { return program_.id() != 0; }
    // One frame into the window's back buffer; the caller swaps. The GL state the game's
    // device expects between frames is restored afterwards.
    void drawFrame();
    const BaselinePlan& plan() const { return plan_; }

private:
    BaselinePlan plan_;
    int width_, height_;
    void copyPicture();

    eng::GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool withCopies_ = false;
    int64_t colourPixels_ = 0, depthPixels_ = 0;
    unsigned pictureFbo_ = 0, pictureColour_ = 0, pictureDepth_ = 0;
    int screenLoc_ = -1, colourLoc_ = -1, tiltLoc_ = -1, lightLoc_ = -1;
    uint32_t frame_ = 0;
};

// Counts the fragments the frame drawn between begin and end had shaded: the fragment shader
// invocations where the driver counts them, else the samples that passed.
class FragmentCounter {
public:
    FragmentCounter();
    ~FragmentCounter();
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;

    void begin();
    // Waits for the frame: call only outside timed runs.
    int64_t end();
    // "fragment_shader_invocations" or "samples_passed".
    const char* kind() const;

private:
    unsigned query_ = 0;
    unsigned target_ = 0;
};

}  // namespace bench
