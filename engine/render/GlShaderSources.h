// GLSL of the GL device. The mesh shader is compiled once per variant (LIT, REFLECTIVE or
// neither for unlit; PLAIN for lit and unlit meshes without a picture; WATER, with or
// without REFLECTIVE, for the water shader) so no draw pays for branches it does not use.
// Meshes are drawn as instances: where each stands, how its normals turn, its tint and its
// texture placement come per instance (the i* attributes), so one draw can place a mesh many
// times.
#pragma once

namespace eng::glsl {

inline constexpr const char* kMeshVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
in mat4 iModel;
in mat3 iNormalMatrix;
in vec4 iColour;
in vec4 iUvTransform;
#define uModel iModel
#define uNormalMatrix iNormalMatrix
#define uUvTransform iUvTransform
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
flat out vec4 vTint;
#ifdef WATER
// "_ProjMatrix" of the water ends in a scale by the inverse of the water object's scale, so
// it takes the world position times that scale.
out vec3 vMirror;
#endif
#ifdef LIT
// Directional lights (the first uDirectionalCount lights) are lit per vertex, as mobile
// shaders do: the town's flat faces look the same and software rasterisers run much faster.
uniform vec3 uCameraPos;
uniform vec4 uSpecular;      // strength, shininess, (reflection), 1 for double-sided
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec4 uLightPos[4];   // w = 0: direction towards the light; w = 1: position
uniform vec4 uLightColour[4];// rgb colour * intensity, a = range
out vec3 vDiffuse;
out vec3 vSpecular;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.zw + uUvTransform.xy;
    vColour = aColour;
    vTint = iColour;
#ifdef WATER
    vMirror = world.xyz * vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - world.xyz);
    // Double-sided faces seen from behind light their back.
    if (uSpecular.w > 0.5 && dot(n, toEye) < 0.0) n = -n;
    vDiffuse = uAmbient;
    vSpecular = vec3(0.0);
    for (int i = 0; i < uDirectionalCount; ++i) {
        vec3 l = uLightPos[i].xyz;
        float ndl = dot(n, l);
        if (ndl > 0.0) {
            vDiffuse += uLightColour[i].rgb * ndl;
            float x = max(dot(n, normalize(l + toEye)), 0.0);
            // Schlick's rational stand-in for pow(x, shininess).
            vSpecular += uLightColour[i].rgb * (x / (uSpecular.y - uSpecular.y * x + x));
        }
    }
    vSpecular *= uSpecular.x;
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
flat in vec4 vTint;
#define uColour vTint
uniform sampler2D uMainTex;
uniform vec4 uEmission;      // rgb emission, a = alpha multiplier
uniform vec3 uCameraPos;
uniform vec4 uFog;           // rgb colour, a density
#ifdef LIT
in vec3 vDiffuse;
in vec3 vSpecular;
uniform vec4 uSpecular;
uniform int uDirectionalCount;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec4 uLightColour[4];
#endif
#ifdef REFLECTIVE
uniform sampler2D uReflectionTex;
uniform mat4 uProjMatrix;
uniform float uReflection;
#endif
#ifdef WATER
in vec3 vMirror;
uniform float uShore;
#endif
out vec4 fragColour;
void main() {
#ifdef WATER
    // Water meshes carry the shore in their vertex alpha: 0 where the water meets land.
    vec4 ripple = texture(uMainTex, vUv);
    vec4 base = ripple * uColour * vec4(vColour.rgb, 1.0);
    float shore = 1.0 - vColour.a;
#elif defined(PLAIN)
    vec4 base = uColour * vColour;
#else
    vec4 base = texture(uMainTex, vUv) * uColour * vColour;
#endif
    vec3 c = base.rgb;
#ifdef LIT
    vec3 diffuse = vDiffuse;
    vec3 specularSum = vSpecular;
    // Point lights fall off within a few metres, so they are lit per pixel.
    if (uLightCount > uDirectionalCount) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toEye = normalize(uCameraPos - vWorld);
        for (int i = uDirectionalCount; i < uLightCount; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist2 = dot(d, d);
            vec3 l = d * inversesqrt(max(dist2, 1e-8));
            float r = clamp(1.0 - dist2 / (uLightColour[i].a * uLightColour[i].a), 0.0, 1.0);
            float ndl = dot(n, l);
            if (ndl > 0.0) {
                diffuse += uLightColour[i].rgb * (ndl * r * r);
                float x = max(dot(n, normalize(l + toEye)), 0.0);
                specularSum += uLightColour[i].rgb * (x / (uSpecular.y - uSpecular.y * x + x) * r * r * uSpecular.x);
            }
        }
    }
    c = c * diffuse + specularSum;
#endif
#ifdef REFLECTIVE
#ifdef WATER
    vec4 p = uProjMatrix * vec4(vMirror, 1.0);
    // The ripples of the scrolling texture shake the mirrored picture a little.
    vec2 at = p.xy / p.w + (ripple.rg - 0.5) * 0.015;
#else
    vec4 p = uProjMatrix * vec4(vWorld, 1.0);
    vec2 at = p.xy / p.w;
#endif
    vec3 reflected = texture(uReflectionTex, at).rgb;
    c = mix(c, reflected, uReflection);
#endif
#ifdef WATER
    // Foam along the shore line, broken up by the ripples.
    float foam = shore * shore * uShore * (0.1 + 0.06 * ripple.g);
    c += vec3(foam);
    base.a = mix(base.a, 1.0, clamp(foam, 0.0, 1.0));
#endif
    c += uEmission.rgb;
    // Exponential-squared fog through a rational stand-in for exp(-x), cheaper per pixel.
    vec3 toCamera = uCameraPos - vWorld;
    float f = dot(toCamera, toCamera) * uFog.a * uFog.a;
    c = mix(uFog.rgb, c, 1.0 / (1.0 + f * (1.0 + f * 0.5)));
    fragColour = vec4(c, base.a * uEmission.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;   // of the camera's rotation only
out vec4 vFar;               // homogeneous, so interpolating it stays exact
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColour;
void main() {
    vec3 far = vFar.xyz / vFar.w;
    float y = far.y * inversesqrt(dot(far, far));
    float up = 1.0 - (1.0 - max(y, 0.0)) * (1.0 - max(y, 0.0));
    float down = min(-y * 4.0, 1.0);
    vec3 c = y >= 0.0 ? mix(uHorizon, uZenith, up) : mix(uHorizon, uGround, down * (2.0 - down));
    fragColour = vec4(c, 1.0);
}
)";

inline constexpr const char* kSpriteVertex = R"(#version 330 core
in vec3 aPosition;
in vec2 aUv;
in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uMainTex;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv) * vColour;
}
)";

}  // namespace eng::glsl
