/*
 * Turns the object by its speed times the frame's duration, so the pace does not depend on frame
 * rate.
 */
#include "frontend/Turntable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

void Turntable::Update() { gameObject()->transform().rotate({0, 1, 0}, degreesPerSecond * eng::Time::deltaTime, true); }

void Turntable::Reflect(eng::ClassBuilder<Turntable>& c) { c.field("degreesPerSecond", &Turntable::degreesPerSecond); }
