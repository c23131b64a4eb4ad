// Draws one procedural mesh with a material at its object's transform.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"

namespace eng {

template <class T>
class ClassBuilder;

class MeshRenderer : public Component {
public:
    // "cube", "sphere", "cylinder", "capsule", "cone", "plane", "quad"
    std::string mesh = "cube";
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;              // picture name; empty = plain colour
    glm::vec2 textureScale{1, 1};
    glm::vec2 textureOffset{0, 0};
    bool unlit = false;
    bool transparent = false;
    glm::vec3 emission{0};
    int shaderLod = 200;

    // The material as the renderer sends it; effects may set extra properties on it.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    static void Reflect(ClassBuilder<MeshRenderer>& c);

private:
    Material material_;
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec3 color{1, 0.97f, 0.9f};
    float intensity = 1;
    float range = 10;
    static void Reflect(ClassBuilder<Light>& c);
};

}  // namespace eng
