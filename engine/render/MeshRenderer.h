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
    std::string texture;  // picture name; empty = plain colour
    glm::vec2 textureScale{1, 1};
    glm::vec2 textureOffset{0, 0};
    bool unlit = false;
    bool transparent = false;
    glm::vec3 emission{0};
    int shaderLod = 200;
    // Shader name (Shader::Find); empty for the standard shader. A shader with a maximum
    // level of detail sets the level every renderer using it draws at.
    std::string shader;

    // The material as the renderer sends it; effects may set extra properties on it (the
    // floats, matrices and textures maps). Colour, texture, scale, offset, unlit, transparent,
    // emission, shaderLod and the shader are copied from the fields above before every draw.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    // Copies the fields into the material, with the resolved main texture.
    const Material& materialForDraw(TextureId mainTexture);
    static void Reflect(ClassBuilder<MeshRenderer>& c);

private:
    friend class RenderSystem;
    Material material_;
    // What the render system resolved last, so a frame does no name lookups.
    std::string resolvedMesh_, resolvedTexture_;
    MeshId meshId_ = 0;
    TextureId textureId_ = 0;
    unsigned resolvedSerial_ = 0;
    glm::vec4 localSphere_{0, 0, 0, -1};  // centre and radius of the mesh; radius < 0: never culled
    glm::vec3 localHalf_{0};              // half sizes of the mesh's box round that centre
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec3 color{1, 0.97f, 0.9f};
    float intensity = 1;
    float range = 10;
    // Directional lights shine along the object's forward direction.
    LightDesc describe() const;
    static void Reflect(ClassBuilder<Light>& c);
};

}  // namespace eng
