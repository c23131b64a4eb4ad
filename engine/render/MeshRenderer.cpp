/*
 * Turns the editable fields of the mesh and light components into the plain descriptions used for
 * drawing, and registers those fields by name for reflection. Both conversions read the current
 * values on each call, so a changed field takes effect the next time one is asked for.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Shader.h"

namespace eng {

// Refills one material owned by the component and returns a reference to it, so the next call
// overwrites what an earlier caller still holds. The texture comes in as an id chosen by the
// caller.
const Material& MeshRenderer::materialForDraw(TextureId mainTexture) {
    Material& m = material_;
    m.colour = color;
    m.mainTexture = mainTexture;
    m.textureScale = textureScale;
    m.textureOffset = textureOffset;
    m.unlit = unlit;
    m.transparent = transparent;
    m.emission = emission;
    // An unknown shader name falls back to the Standard program, with shaderLod passed on
    // unchanged.
    const Shader* s = Shader::Find(shader);
    m.program = s ? s->program() : ShaderProgram::Standard;
    m.shaderLod = s ? s->lodFor(shaderLod) : shaderLod;
    return m;
}

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh);
    c.field("color", &MeshRenderer::color);
    c.field("texture", &MeshRenderer::texture);
    c.field("textureScale", &MeshRenderer::textureScale);
    c.field("textureOffset", &MeshRenderer::textureOffset);
    c.field("unlit", &MeshRenderer::unlit);
    c.field("transparent", &MeshRenderer::transparent);
    c.field("emission", &MeshRenderer::emission);
    c.field("shaderLod", &MeshRenderer::shaderLod);
    c.field("shader", &MeshRenderer::shader);
}

LightDesc Light::describe() const {
    LightDesc d;
    d.type = type;
    // The light must belong to a game object, whose transform supplies the placement. Direction
    // and position are both filled in whatever the light's type.
    const Transform& t = gameObject()->transform();
    d.direction = t.forward();
    d.position = t.position();
    d.range = range;
    d.colour = color;
    d.intensity = intensity;
    return d;
}

void Light::Reflect(ClassBuilder<Light>& c) {
    // "type" names the component class in scene files, so the light's kind is "lightType".
    c.field("lightType", &Light::type);
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
    c.field("range", &Light::range);
}

}  // namespace eng
