/*
 * Registers a Backdrop with the current RenderSystem while it is enabled, does nothing when there
 * is none, and exposes its resolution and tolerance as fields.
 */
#include "engine/render/Backdrop.h"

#include "engine/reflect/Registry.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void Backdrop::OnEnable() {
    if (RenderSystem* rs = RenderSystem::current()) rs->addBackdrop(this);
}

void Backdrop::OnDisable() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeBackdrop(this);
}

void Backdrop::Reflect(ClassBuilder<Backdrop>& c) {
    c.field("resolution", &Backdrop::resolution);
    c.field("tolerance", &Backdrop::tolerance);
}

}  // namespace eng
