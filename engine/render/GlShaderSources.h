// GLSL of the GL device. The mesh shader is compiled once per variant (LIT, REFLECTIVE or
// neither for unlit; PLAIN for lit and unlit meshes without a picture; WATER, with or
// without REFLECTIVE, for the water shader; POINT_LIGHTS when a point light reaches the
// mesh; FOLDED for lit and unlit meshes whose colours do not change over a triangle) so no
// draw pays for what it does not use: a software rasteriser runs every instruction of a
// shader for every pixel, branches and loops included, and interpolates every output.
// Meshes are drawn as instances: where each stands, how its normals turn, its tint and its
// texture placement come per instance (the i* attributes), so one draw can place a mesh many
// times.
#pragma once

namespace eng::glsl {

// The same variant defines must go into both stages, after the #version line, which GLSL wants
// first. The light loop indexes arrays of four, so uDirectionalCount may not pass 4, and
// directions must arrive unit length because only the normal is normalised here. The highlight
// divides x by s - s * x + x: with shininess 10, x = 1 gives 1 and x = 0.9 gives 0.9 / 1.9, about
// 0.47. A FOLDED mesh with a picture passes specular separately, since adding it to vColour would
// let the picture darken it; a PLAIN one has nothing left to multiply, so specular and emission go
// straight in.
inline constexpr const char* kMeshVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
in mat4 iModel;
in mat3 iNormalMatrix;
in vec4 iColour;
in vec4 iUvTransform;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec3 vEye;               // from the point to the camera
#ifndef PLAIN
out vec2 vUv;
#endif
#ifdef FOLDED
// Over a triangle of one colour the tint, the colour, the light and (without a picture) the
// specular highlight and emission multiply and add the same wherever they are interpolated,
// so the vertex does that work once for all the triangle's pixels.
uniform vec4 uEmission;
out vec4 vColour;
#if defined(LIT) && !defined(PLAIN)
out vec3 vSpecular;
#endif
#else
out vec4 vColour;
flat out vec4 vTint;
#ifdef LIT
out vec3 vDiffuse;
out vec3 vSpecular;
#endif
#endif
#ifdef POINT_LIGHTS
out vec3 vNormal;
#endif
#ifdef REFLECTIVE
// Where the point lies on the mirror's texture, before the division by w: linear over a
// triangle (as a clip position is), so the vertex works it out and each pixel only divides.
uniform mat4 uProjMatrix;
out vec4 vMirror;
#endif
#ifdef LIT
// Directional lights (the first uDirectionalCount lights) are lit per vertex, as mobile
// shaders do: the town's flat faces look the same and software rasterisers run much faster.
uniform vec4 uSpecular;      // strength, shininess, (reflection), 1 for double-sided
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec4 uLightPos[4];   // w = 0: direction towards the light; w = 1: position
uniform vec4 uLightColour[4];// rgb colour * intensity, a = range
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vEye = uCameraPos - world.xyz;
#ifndef PLAIN
    vUv = aUv * iUvTransform.zw + iUvTransform.xy;
#endif
    vec3 normal = iNormalMatrix * aNormal;
#ifdef POINT_LIGHTS
    vNormal = normal;
#endif
#if defined(REFLECTIVE) && defined(WATER)
    // "_ProjMatrix" of the water ends in a scale by the inverse of the water object's scale,
    // so it takes the world position times that scale.
    vMirror = uProjMatrix *
              vec4(world.xyz * vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz)), 1.0);
#elif defined(REFLECTIVE)
    vMirror = uProjMatrix * world;
#endif
#ifdef LIT
    vec3 n = normalize(normal);
    vec3 toEye = normalize(vEye);
    // Double-sided faces seen from behind light their back.
    if (uSpecular.w > 0.5 && dot(n, toEye) < 0.0) n = -n;
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uDirectionalCount; ++i) {
        vec3 l = uLightPos[i].xyz;
        float ndl = dot(n, l);
        if (ndl > 0.0) {
            diffuse += uLightColour[i].rgb * ndl;
            float x = max(dot(n, normalize(l + toEye)), 0.0);
            // Schlick's rational stand-in for pow(x, shininess).
            specular += uLightColour[i].rgb * (x / (uSpecular.y - uSpecular.y * x + x));
        }
    }
    specular *= uSpecular.x;
#endif
#ifdef FOLDED
    vColour = iColour * aColour;
#ifdef LIT
    vColour.rgb *= diffuse;
#ifdef PLAIN
    vColour.rgb += specular;
#else
    vSpecular = specular;
#endif
#endif
#ifdef PLAIN
    vColour.rgb += uEmission.rgb;
#endif
#else
    vColour = aColour;
    vTint = iColour;
#ifdef LIT
    vDiffuse = diffuse;
    vSpecular = specular;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// The FOLDED branch reads neither point lights, mirror nor water, so combining it with those
// defines would silently drop them. Elsewhere the world position is recovered as uCameraPos -
// vEye, which saves an output. A point light fades with r squared, where r = 1 - dist2 / range2:
// at 5 units of a range of 10, r is 0.75 and the light 0.5625, reaching zero at the range, which
// must not be 0. Fog comes last, over emission too, and leaves alpha alone: density 0.01 at
// distance 100 gives f = 1, so 1 / 2.5 = 40% of the colour remains.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vEye;
#ifndef PLAIN
in vec2 vUv;
uniform sampler2D uMainTex;
#endif
uniform vec4 uEmission;      // rgb emission, a = alpha multiplier
uniform vec4 uFog;           // rgb colour, a density
#ifdef FOLDED
in vec4 vColour;
#if defined(LIT) && !defined(PLAIN)
in vec3 vSpecular;
#endif
#else
in vec4 vColour;
flat in vec4 vTint;
#define uColour vTint
#ifdef LIT
in vec3 vDiffuse;
in vec3 vSpecular;
#endif
#endif
#ifdef POINT_LIGHTS
uniform vec3 uCameraPos;
#endif
#ifdef POINT_LIGHTS
in vec3 vNormal;
uniform vec4 uSpecular;
uniform int uDirectionalCount;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec4 uLightColour[4];
#endif
#ifdef REFLECTIVE
in vec4 vMirror;
uniform sampler2D uReflectionTex;
uniform float uReflection;
#endif
#ifdef WATER
uniform float uShore;
#endif
out vec4 fragColour;
void main() {
#ifdef FOLDED
#ifdef PLAIN
    vec3 c = vColour.rgb;
    float alpha = vColour.a;
#else
    vec4 picture = texture(uMainTex, vUv);
    vec3 c = picture.rgb * vColour.rgb;
    float alpha = picture.a * vColour.a;
#ifdef LIT
    c += vSpecular;
#endif
    c += uEmission.rgb;
#endif
#else
#ifdef POINT_LIGHTS
    vec3 world = uCameraPos - vEye;
#endif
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
#ifdef POINT_LIGHTS
    // Point lights fall off within a few metres, so they are lit per pixel.
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(vEye);
    for (int i = uDirectionalCount; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - world;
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
#endif
    c = c * diffuse + specularSum;
#endif
#ifdef REFLECTIVE
#ifdef WATER
    // The ripples of the scrolling texture shake the mirrored picture a little.
    vec2 at = vMirror.xy / vMirror.w + (ripple.rg - 0.5) * 0.015;
#else
    vec2 at = vMirror.xy / vMirror.w;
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
    float alpha = base.a;
#endif
    // Exponential-squared fog through a rational stand-in for exp(-x), cheaper per pixel.
    float f = dot(vEye, vEye) * uFog.a * uFog.a;
    c = mix(uFog.rgb, c, 1.0 / (1.0 + f * (1.0 + f * 0.5)));
    fragColour = vec4(c, alpha * uEmission.a);
}
)";

// Needs no vertex attributes: a draw of three vertices takes its corners from gl_VertexID as (-1,
// -1), (3, -1) and (-1, 3), one triangle that covers the whole view without a diagonal seam. Depth
// comes out as z / w = 1, the far plane, so with the depth buffer cleared to 1 the test must
// accept equal values; a strict less would reject the sky everywhere. The matrix has to leave out
// the camera's translation, because the fragment stage treats the unprojected point as a direction
// from the eye.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;   // of the camera's rotation only
out vec4 vFar;               // homogeneous, so interpolating it stays exact
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The division by w waits until here, after interpolation, and y is then the sine of the view's
// elevation, from -1 to 1. Both blends ease out, changing fastest at the horizon: y = 0.5 gives up
// = 1 - 0.25 = 0.75, while y = -0.125 gives down = 0.5 and a blend of 0.5 * 1.5 = 0.75. From y =
// -0.25 downwards the colour is plain uGround. At y = 0 both formulas yield uHorizon, so the
// halves join without a line.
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

// There is no model matrix, so positions must already be in the space that uViewProj maps to clip
// space; any turning or scaling of a sprite has to be done before its vertices are uploaded. The
// colour is interpolated, so corners of different colours give a gradient.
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

// Texture and vertex colour multiply in alpha as well: a texel of alpha 0.5 under a colour of
// alpha 0.5 leaves 0.25 for the blend stage. Nothing is discarded, so even invisible pixels write
// depth unless depth writes are off.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uMainTex;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv) * vColour;
}
)";

// A backdrop picture stretched over an area of the view (uArea: its corners, 0 .. 1 of the
// view): the picture's rows lie top down, as the window's do.
inline constexpr const char* kPictureVertex = R"(#version 330 core
uniform vec4 uArea;
out vec2 vUv;
void main() {
    vec2 corner = mix(uArea.xy, uArea.zw, vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Copies the texel as it is, alpha included, so enabled blending would mix by the picture's own
// alpha. Since vUv follows the position in the view, an area shows just its own share of the
// picture: uArea (0, 0, 0.5, 0.5) samples u from 0 to 0.5 and v from 1 to 0.5.
inline constexpr const char* kPictureFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uMainTex;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv);
}
)";

// The picture's depth, nearest texel, written with the colour masked off.
inline constexpr const char* kPictureDepthFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uMainTex;
void main() {
    gl_FragDepth = texture(uMainTex, vUv).r;
}
)";

}  // namespace eng::glsl
