/*
 * Compiles a vertex and a fragment source with the same defines, links them, and stores the
 * uniform locations for lookup by GlUniform. Attribute locations are fixed before linking and
 * sampler units are set after it, so callers need to do neither. A failure in either stage or in
 * the link frees what was made, puts the driver's log in error and returns false. Building, and
 * destroying a built program, need the GL context to be current.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

namespace eng {
namespace {

// Listed in the order of GlUniform, because build() stores locations by position. The assertion
// below catches a missing entry but not two that are swapped.
constexpr const char* kUniformNames[] = {
    "uModel",         "uViewProj",         "uNormalMatrix", "uUvTransform", "uColour",    "uEmission", "uSpecular",
    "uAmbient",       "uLightCount",       "uLightPos",     "uLightColour", "uCameraPos", "uFog",      "uMainTex",
    "uReflectionTex", "uProjMatrix",       "uReflection",   "uInvViewProj", "uZenith",    "uHorizon",  "uGround",
    "uScreen",        "uDirectionalCount", "uShore",        "uArea",
};
static_assert(std::size(kUniformNames) == static_cast<size_t>(GlUniform::Count));

GLuint compile(GLenum stage, const char* source, const std::string& defines, std::string* error) {
    // The version line must stay first, so the defines go right after it.
    std::string text(source);
    size_t eol = text.find('\n');
    text.insert(eol + 1, defines);
    // Taken after the insert, which may move the string's storage.
    const char* src = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, const std::string& defines,
                      std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, defines, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations are fixed by name, and take effect only at the link, so that one vertex array
    // works with every program. They must match the attribute numbers the device sets up for its
    // meshes and sprites.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aNormal");
    glBindAttribLocation(program_, 2, "aUv");
    glBindAttribLocation(program_, 3, "aColour");
    // Per-instance attributes of the mesh shader (a mat4 takes four locations, a mat3 three).
    glBindAttribLocation(program_, 4, "iModel");
    glBindAttribLocation(program_, 8, "iNormalMatrix");
    glBindAttribLocation(program_, 11, "iColour");
    glBindAttribLocation(program_, 12, "iUvTransform");
    glLinkProgram(program_);
    // Detached, the stages are freed now rather than with the program: the driver keeps its
    // own copy of the linked code, and each stage's compiled form is a sizeable part of it.
    glDetachShader(program_, vs);
    glDetachShader(program_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(program_);
        // Back to 0, so id() reports no program and the destructor does not delete it again.
        program_ = 0;
        return false;
    }
    // A name the linked program does not use gives -1, which callers test to skip uniforms a
    // variant lacks.
    for (size_t i = 0; i < locations_.size(); ++i) locations_[i] = glGetUniformLocation(program_, kUniformNames[i]);
    // glUniform1i writes to the program in use. Ending with program 0 means a caller that tracks
    // the current one must reset its record after a build.
    glUseProgram(program_);
    if (location(GlUniform::MainTex) >= 0) glUniform1i(location(GlUniform::MainTex), 0);
    if (location(GlUniform::ReflectionTex) >= 0) glUniform1i(location(GlUniform::ReflectionTex), 1);
    glUseProgram(0);
    return true;
}

}  // namespace eng
