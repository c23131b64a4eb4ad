// A shader by name, as materials use it. Its maximum level of detail belongs to the shader,
// not to a material: setting it picks the variant every material drawn with it uses (the
// highest level at or below it). The standard shader ("Standard") and the water shader
// ("Effects/Water", levels 100 opaque, 150 blended, 200 opaque reflecting, 250 blended
// reflecting) are known from the start.
#pragma once
#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace eng {

class Shader {
public:
    static constexpr std::string_view kStandard = "Standard";
    static constexpr std::string_view kWater = "Effects/Water";

    // Null for a name no shader has.
    static Shader* Find(std::string_view name);
    // Every shader's maximum level back to "no limit" (process-start state).
    static void resetAll();

    const std::string& name() const { return name_; }
    ShaderProgram program() const { return program_; }
    // -1: no limit, materials draw at their own level.
    int maximumLOD = -1;
    // The level a material asking for `materialLod` draws at.
    int lodFor(int materialLod) const { return maximumLOD < 0 ? materialLod : maximumLOD; }

    Shader(std::string name, ShaderProgram program) : name_(std::move(name)), program_(program) {}

private:
    std::string name_;
    ShaderProgram program_;
};

}  // namespace eng
