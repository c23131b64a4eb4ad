/*
 * Draws a precomputed BaselinePlan with one lit shader and can count the fragments a frame shades.
 * The constructor builds the program, uploads the plan's vertices and indices once and, when
 * copies are asked for, fills an offscreen picture; drawFrame then copies that picture or clears,
 * and issues the plan's draws from those buffers. ready() goes by the program's id, and drawFrame
 * does nothing without it. Constructors, drawing and destructors all call OpenGL, so the context
 * must be current for each of them. FragmentCounter stands apart: its begin and end go round the
 * drawing to be counted.
 */
#include "BareRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/GlProgram.h"

namespace bench {

namespace {

// Positions arrive in pixels and leave in clip space: on a 1280 wide screen x = 320 becomes 320 /
// 1280 * 2 - 1 = -0.5. The tilt turns only the normal, so it changes the light and never which
// pixels are covered.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aNormal;
uniform vec2 uScreen;
uniform mat3 uTilt;
out vec3 vNormal;
void main() {
    vNormal = uTilt * aNormal;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One directional light: ambient, diffuse and a specular highlight, lit per pixel.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColour;
uniform vec3 uLightDir;
out vec4 fragColour;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uLightDir), 0.0);
    float specular = pow(max(dot(n, normalize(uLightDir + vec3(0.0, 0.0, 1.0))), 0.0), 24.0) * 0.2;
    fragColour = vec4(uColour.rgb * (0.35 + 0.65 * diffuse) + specular, uColour.a);
}
)";

}  // namespace

BareRenderer::BareRenderer(int width, int height, const BaselineCounts& counts, bool withCopies)
    : plan_(BaselinePlan::make(width, height, counts)), width_(width), height_(height) {
    std::string error;
    // Returning here leaves the buffer, texture and framebuffer names at zero, which the
    // destructor tests before it deletes anything.
    if (!program_.build(kVertex, kFragment, "", &error)) {
        std::fprintf(stderr, "bare renderer: %s\n", error.c_str());
        return;
    }
    screenLoc_ = glGetUniformLocation(program_.id(), "uScreen");
    colourLoc_ = glGetUniformLocation(program_.id(), "uColour");
    tiltLoc_ = glGetUniformLocation(program_.id(), "uTilt");
    lightLoc_ = glGetUniformLocation(program_.id(), "uLightDir");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan_.vertices.size() * sizeof(BaselinePlan::Vertex)),
                 plan_.vertices.data(), GL_STATIC_DRAW);
    // The index buffer's binding is stored in the bound vertex array, so vao_ must be bound here
    // and unbound before this binding changes. That is why drawFrame binds vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan_.indices.size() * sizeof(uint32_t)),
                 plan_.indices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(BaselinePlan::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    withCopies_ = withCopies;
    // Widened before the multiplication so that it cannot overflow an int. The clamps below hold
    // each copy to one screen, which copyPicture relies on to stay inside the picture.
    const int64_t screen = static_cast<int64_t>(width) * height;
    colourPixels_ = std::clamp<int64_t>(counts.copiedColourPixels, 0, screen);
    depthPixels_ = std::clamp<int64_t>(counts.copiedDepthPixels, 0, screen);
    // With nothing to copy pictureFbo_ stays zero, and drawFrame takes that as its sign to clear
    // instead.
    if (!withCopies_ || (colourPixels_ == 0 && depthPixels_ == 0)) return;
    // The game's kind of picture: the window's pixel layout, depth and stencil together.
    glGenTextures(1, &pictureColour_);
    glBindTexture(GL_TEXTURE_2D, pictureColour_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures(1, &pictureDepth_);
    glBindTexture(GL_TEXTURE_2D, pictureDepth_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &pictureFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureColour_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, pictureDepth_, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.45f, 0.62f, 0.85f, 1);
    glClearDepth(0.5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear depth belongs to the context, not to the framebuffer. Left at 0.5, it would also
    // apply to later depth clears of the window, and drawFrame sets only the clear colour.
    glClearDepth(1.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void BareRenderer::copyPicture() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Full rows from the bottom, and what is left of the last one; the picture's rows are read
    // from its top, as the game reads its pictures, drawn upside down so that the copy is one
    // of plain memory.
    const int h = height_;
    // For 300,000 pixels at 1280 x 800, rows is 234 and rest 480: the first blit takes source rows
    // 800 down to 566 into window rows 0 to 234, the second 480 pixels of the next row. When rows
    // reaches the full height rest is 0, so the second blit never reads below the picture.
    auto copy = [&](int64_t pixels, GLbitfield mask) {
        const int rows = static_cast<int>(pixels / width_);
        const int rest = static_cast<int>(pixels % width_);
        if (rows > 0) glBlitFramebuffer(0, h, width_, h - rows, 0, 0, width_, rows, mask, GL_NEAREST);
        if (rest > 0) glBlitFramebuffer(0, h - rows, rest, h - rows - 1, 0, rows, rest, rows + 1, mask, GL_NEAREST);
    };
    copy(colourPixels_, GL_COLOR_BUFFER_BIT);
    // Depth and stencil go in one blit; OpenGL accepts no filter but GL_NEAREST for them.
    copy(depthPixels_, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

BareRenderer::~BareRenderer() {
    if (pictureFbo_) glDeleteFramebuffers(1, &pictureFbo_);
    if (pictureColour_) glDeleteTextures(1, &pictureColour_);
    if (pictureDepth_) glDeleteTextures(1, &pictureDepth_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void BareRenderer::drawFrame() {
    if (!ready()) return;
    ++frame_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // A scissor left on would clip the blits, the clear and the triangles alike, and a depth mask
    // left off would keep the clear from writing depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (pictureFbo_) {
        // As the game's frame: the picture first, while nothing else is drawn, in place of the clear.
        copyPicture();
    } else {
        glClearColor(0.45f, 0.62f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Every covered pixel of every layer is shaded: no depth test, no blending, no culling.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_.id());
    glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
    // Already of unit length (0.1296 + 0.2304 + 0.64 = 1), as the fragment shader uses it for the
    // diffuse term without normalising it.
    const float sun[3] = {0.36f, 0.48f, 0.8f};
    glUniform3fv(lightLoc_, 1, sun);
    glBindVertexArray(vao_);
    // Each draw sets its own material and transform, as a renderer does per object.
    for (size_t i = 0; i < plan_.draws.size(); ++i) {
        // The angle differs by draw and moves with the frame, starting over every 64 frames: draw
        // 2 in frame 65 gets 0.74 + 0.01 = 0.75. The matrix is given by columns and is not a pure
        // rotation; the fragment shader's normalize makes up for the changed length.
        const float a = static_cast<float>(i) * 0.37f + static_cast<float>(frame_ % 64) * 0.01f;
        const float c = std::cos(a) * 0.2f, s = std::sin(a) * 0.2f;
        const float tilt[9] = {1, 0, c, 0, 1, s, -c, -s, 1};
        glUniformMatrix3fv(tiltLoc_, 1, GL_FALSE, tilt);
        glUniform4f(colourLoc_, 0.5f + 0.5f * std::sin(a), 0.6f, 0.5f + 0.5f * std::cos(a), 1);
        const BaselinePlan::Draw& d = plan_.draws[i];
        // With an index buffer bound the last argument is a byte offset, so firstIndex 300 becomes
        // 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t)));
    }
    // As the game's device leaves the context at the end of its frames.
    glBindVertexArray(0);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

FragmentCounter::FragmentCounter() {
    // Pipeline statistics are core from OpenGL 4.6 and an extension before that; the ARB name has
    // the same value in both.
    const bool statistics = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    target_ = statistics ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED;
    glGenQueries(1, &query_);
}

FragmentCounter::~FragmentCounter() {
    if (query_) glDeleteQueries(1, &query_);
}

// OpenGL allows one active query per target, so begin and end must pair up and two counters with
// the same target cannot overlap.
void FragmentCounter::begin() { glBeginQuery(target_, query_); }

int64_t FragmentCounter::end() {
    glEndQuery(target_);
    GLuint64 n = 0;
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &n);
    return static_cast<int64_t>(n);
}

const char* FragmentCounter::kind() const {
    return target_ == GL_SAMPLES_PASSED ? "samples_passed" : "fragment_shader_invocations";
}

}  // namespace bench
