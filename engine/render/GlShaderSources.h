// GLSL of the GL device. The mesh shader is compiled once per variant (LIT, REFLECTIVE or
// neither for unlit) so no draw pays for branches it does not use.
#pragma once

namespace eng::glsl {

inline constexpr const char* kMeshVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.zw + uUvTransform.xy;
    vColour = aColour;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uMainTex;
uniform vec4 uColour;
uniform vec4 uEmission;      // rgb emission, a = alpha multiplier
uniform vec3 uCameraPos;
uniform vec4 uFog;           // rgb colour, a density
#ifdef LIT
uniform vec2 uSpecular;      // strength, shininess
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[4];   // w = 0: direction towards the light; w = 1: position
uniform vec4 uLightColour[4];// rgb colour * intensity, a = range
#endif
#ifdef REFLECTIVE
uniform sampler2D uReflectionTex;
uniform mat4 uProjMatrix;
uniform float uReflection;
#endif
out vec4 fragColour;
void main() {
    vec4 base = texture(uMainTex, vUv) * uColour * vColour;
    vec3 c = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 diffuse = uAmbient;
    vec3 spec = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightPos[i].xyz;
        float att = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = clamp(1.0 - dist * dist / (uLightColour[i].a * uLightColour[i].a), 0.0, 1.0);
            att = r * r;
        }
        float ndl = dot(n, l);
        if (ndl > 0.0) {
            diffuse += uLightColour[i].rgb * (ndl * att);
            vec3 h = normalize(l + toEye);
            spec += uLightColour[i].rgb * (pow(max(dot(n, h), 0.0), uSpecular.y) * att);
        }
    }
    c = c * diffuse + spec * uSpecular.x;
#endif
#ifdef REFLECTIVE
    vec4 p = uProjMatrix * vec4(vWorld, 1.0);
    vec3 reflected = texture(uReflectionTex, p.xy / p.w).rgb;
    c = mix(c, reflected, uReflection);
#endif
    c += uEmission.rgb;
    if (uFog.a > 0.0) {
        float d = length(uCameraPos - vWorld) * uFog.a;
        c = mix(uFog.rgb, c, exp(-d * d));
    }
    fragColour = vec4(c, base.a * uEmission.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;   // of the camera's rotation only
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColour;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, pow(min(-dir.y * 4.0, 1.0), 0.5));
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
