#include "engine/render/Shader.h"

#include <array>

namespace eng {

namespace {

std::array<Shader, 2>& shaders() {
    static std::array<Shader, 2> all{Shader(std::string(Shader::kStandard), ShaderProgram::Standard),
                                     Shader(std::string(Shader::kWater), ShaderProgram::Water)};
    return all;
}

}  // namespace

Shader* Shader::Find(std::string_view name) {
    // Materials name the standard shader by leaving the name empty.
    if (name.empty()) name = kStandard;
    for (Shader& s : shaders())
        if (s.name() == name) return &s;
    return nullptr;
}

void Shader::resetAll() {
    for (Shader& s : shaders()) s.maximumLOD = -1;
}

}  // namespace eng
