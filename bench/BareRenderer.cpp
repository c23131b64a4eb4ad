#include "BareRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/GlProgram.h"

namespace bench {

namespace {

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

BareRenderer::BareRenderer(int width, int height, const BaselineCounts& counts)
    : plan_(BaselinePlan::make(width, height, counts)), width_(width), height_(height) {
    std::string error;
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
}

BareRenderer::~BareRenderer() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void BareRenderer::drawFrame() {
    if (!ready()) return;
    ++frame_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.45f, 0.62f, 0.85f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Every covered pixel of every layer is shaded: no depth test, no blending, no culling.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_.id());
    glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
    const float sun[3] = {0.36f, 0.48f, 0.8f};
    glUniform3fv(lightLoc_, 1, sun);
    glBindVertexArray(vao_);
    // Each draw sets its own material and transform, as a renderer does per object.
    for (size_t i = 0; i < plan_.draws.size(); ++i) {
        const float a = static_cast<float>(i) * 0.37f + static_cast<float>(frame_ % 64) * 0.01f;
        const float c = std::cos(a) * 0.2f, s = std::sin(a) * 0.2f;
        const float tilt[9] = {1, 0, c, 0, 1, s, -c, -s, 1};
        glUniformMatrix3fv(tiltLoc_, 1, GL_FALSE, tilt);
        glUniform4f(colourLoc_, 0.5f + 0.5f * std::sin(a), 0.6f, 0.5f + 0.5f * std::cos(a), 1);
        const BaselinePlan::Draw& d = plan_.draws[i];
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
    const bool statistics = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    target_ = statistics ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED;
    glGenQueries(1, &query_);
}

FragmentCounter::~FragmentCounter() {
    if (query_) glDeleteQueries(1, &query_);
}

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
