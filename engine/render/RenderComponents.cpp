/*
 * Registers the render component types with the reflection registry under fixed names, and hooks
 * the shader reset into the registry's own resets.
 */
#include "engine/render/RenderComponents.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Backdrop.h"
#include "engine/render/BakedGround.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"

namespace eng {

void registerRenderComponents() {
    // RenderTexture first: cameras' targetTexture field refers to it.
    registerComponent<RenderTexture>("RenderTexture");
    registerComponent<Camera>("Camera");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<Light>("Light");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<BakedGround>("BakedGround");
    registerComponent<Backdrop>("Backdrop");
    registerComponent<Skybox>("Skybox");
    // A static initialiser runs once per process, so calling this function again adds no second
    // reset hook. The comma expression only supplies the bool.
    static const bool shaderReset = (Registry::instance().addReset([] { Shader::resetAll(); }), true);
    (void)shaderReset;
}

}  // namespace eng
