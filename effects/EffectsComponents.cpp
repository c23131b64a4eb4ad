/*
 * Makes the effect components known to the registry by name, ties the mirror's shared state to the
 * registry's reset, and defines the water meshes.
 */
#include "effects/EffectsComponents.h"

#include "effects/AnimatedUVs.h"
#include "effects/FrameCount.h"
#include "effects/MirrorReflection.h"
#include "effects/ReflectionCameraControl.h"
#include "effects/WaterDemoCamera.h"
#include "effects/WaterMeshes.h"
#include "engine/reflect/Registry.h"

void registerEffectsComponents() {
    using eng::registerComponent;
    registerComponent<ReflectionCameraControl>("ReflectionCameraControl");
    registerComponent<MirrorReflection>("MirrorReflection");
    registerComponent<AnimatedUVs>("AnimatedUVs");
    registerComponent<FrameCount>("FrameCount");
    registerComponent<WaterDemoCamera>("WaterDemoCamera");
    // The static local runs its initialiser once, so calling this function again adds no second
    // reset hook.
    static const bool reset = (eng::Registry::instance().addReset([] { MirrorReflection::resetStatics(); }), true);
    (void)reset;
    water_meshes::define();
}
