/*
 * Registers no fields or methods, since the component has none to expose.
 */
#include "game/SoundsScript.h"

#include "engine/reflect/Registry.h"

void SoundsScript::Reflect(eng::ClassBuilder<SoundsScript>&) {}
