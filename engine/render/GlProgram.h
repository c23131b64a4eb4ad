// One linked GLSL program of the GL device with every uniform location looked up once at
// link time (GlRenderDevice only; no GL types leak out of the .cpp files).
#pragma once
#include <array>
#include <string>

namespace eng {

enum class GlUniform {
    Model,
    ViewProj,
    NormalMatrix,
    UvTransform,
    Colour,
    Emission,
    Specular,
    Ambient,
    LightCount,
    LightPos,
    LightColour,
    CameraPos,
    Fog,
    MainTex,
    ReflectionTex,
    ProjMatrix,
    Reflection,
    InvViewProj,
    Zenith,
    Horizon,
    Ground,
    Screen,
    DirectionalCount,
    Shore,
    Area,
    Count
};

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `defines` is inserted after the version line of both stages.
    bool build(const char* vertexSource, const char* fragmentSource, const std::string& defines, std::string* error);
    unsigned id() const { return program_; }
    int location(GlUniform u) const { return locations_[static_cast<size_t>(u)]; }

    // Which camera's uniforms the program holds, and whether its material uniforms are valid,
    // so a run of draws uploads each only once.
    unsigned cameraSerial = 0;
    bool materialValid = false;
    alignas(16) std::array<float, 36> lastMaterial{};

private:
    unsigned program_ = 0;
    std::array<int, static_cast<size_t>(GlUniform::Count)> locations_{};
};

}  // namespace eng
