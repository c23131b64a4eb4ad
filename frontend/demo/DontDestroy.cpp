/*
 * On waking, asks the current world to exempt its object from scene unloading.
 */
#include "frontend/demo/DontDestroy.h"

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

void DontDestroy::Awake() { eng::World::current().dontDestroyOnLoad(gameObject()); }

void DontDestroy::Reflect(eng::ClassBuilder<DontDestroy>&) {}
