// Plain descriptions handed to a RenderDevice: resource ids, cameras, lights, materials,
// particles and text placement. The device knows nothing of scene objects; components fill
// these in each frame.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace eng {

using TextureId = uint32_t;       // 0 = none (a material samples white)
using MeshId = uint32_t;          // 0 = none
using RenderTargetId = uint32_t;  // 0 = the screen

// x, y from the bottom-left corner, then width and height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };

enum class LightType { Directional, Point };

struct LightDesc {
    LightType type = LightType::Directional;
    glm::vec3 direction{0, -1, 0};  // where a directional light shines to, world space
    glm::vec3 position{0};          // point lights
    float range = 10;               // point lights reach nothing beyond this
    glm::vec3 colour{1};
    float intensity = 1;
};

// The procedural sky drawn behind everything when a camera clears to Skybox.
struct SkyDesc {
    glm::vec3 zenith{0.25f, 0.52f, 0.90f};
    glm::vec3 horizon{0.70f, 0.86f, 0.98f};
    glm::vec3 ground{0.42f, 0.45f, 0.40f};
};

struct CameraDesc {
    static constexpr int kMaxLights = 4;

    glm::mat4 worldToCamera{1};  // OpenGL camera space: looks down -z
    glm::mat4 projection{1};
    Rect viewport{0, 0, 1, 1};  // normalised 0..1 of the target
    // The part of the view (normalised 0..1 of the viewport) whose pixels are drawn at all:
    // clear, meshes, sky and particles stop at its edges, and the rest keeps what it held.
    Rect drawnArea{0, 0, 1, 1};
    ClearMode clearMode = ClearMode::SolidColor;
    glm::vec4 clearColour{0.19f, 0.30f, 0.47f, 1};
    SkyDesc sky;
    RenderTargetId target = 0;
    glm::vec3 ambient{0.35f};
    std::array<LightDesc, kMaxLights> lights{};
    int lightCount = 0;
    glm::vec3 fogColour{0.7f, 0.8f, 0.9f};
    float fogDensity = 0;  // exponential squared; 0 turns fog off
    // Mirrored views (a reflection matrix in worldToCamera) see every triangle from behind.
    bool invertCulling = false;

    bool addLight(const LightDesc& light) {
        if (lightCount >= kMaxLights) return false;
        lights[lightCount++] = light;
        return true;
    }
};

// Heterogeneous lookup so finding "_ProjMatrix" needs no string allocation per draw.
template <typename T>
using PropertyMap = std::map<std::string, T, std::less<>>;

// Which program draws a material: the standard one, or the water (see Shader.h).
enum class ShaderProgram : uint8_t { Standard, Water };

// The standard shader: colour * mainTexture * vertex colour, lit by the camera's ambient and
// lights (Lambert with a little specular, "_Specular" strength and "_Shininess"), plus
// emission, then fog; alpha is multiplied by "_Alpha". At shaderLod >= 200 a material with
// "_ReflectionTex" also mixes in that texture ("_ReflectionIntensity", default 0.5) at the
// coordinates "_ProjMatrix" gives for the fragment's world-space position (x / w, y / w).
// The water shader draws colour * mainTexture, lit like the standard one, plus foam where the
// mesh's vertex alpha marks the shore ("_ShoreLineIntensity", default 4.8); its level picks
// the variant: below 150 opaque, 150 blended by "_Alpha", 200 opaque with the reflection
// ("_ReflectionTex" at "_ProjMatrix", mixed by "_ReflectionIntensity", default 0.3), 250
// blended with the reflection.
struct Material {
    glm::vec4 colour{1};
    TextureId mainTexture = 0;
    glm::vec2 textureOffset{0};
    glm::vec2 textureScale{1};
    bool unlit = false;
    bool transparent = false;  // alpha blended, drawn after opaque meshes, back to front
    bool doubleSided = false;
    glm::vec3 emission{0};
    PropertyMap<float> floats;        // "_Alpha", "_ReflectionIntensity", "_Specular", "_Shininess"
    PropertyMap<glm::mat4> matrices;  // "_ProjMatrix"
    PropertyMap<TextureId> textures;  // "_ReflectionTex"
    int shaderLod = 200;
    ShaderProgram program = ShaderProgram::Standard;

    float getFloat(std::string_view name, float fallback) const {
        auto it = floats.find(name);
        return it == floats.end() ? fallback : it->second;
    }
};

struct Particle {
    glm::vec3 position{0};
    float size = 1;
    glm::vec4 colour{1};
    float rotation = 0;  // degrees, about the view axis
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextEffects {
    float outlineWidth = 0;  // pixels; 0 = none
    glm::vec4 outlineColour{0, 0, 0, 1};
    glm::vec2 shadowOffset{0};  // pixels, y up; (0, 0) = none
    glm::vec4 shadowColour{0, 0, 0, 0.5f};
};

}  // namespace eng
