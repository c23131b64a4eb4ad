// Registers the rendering components (cameras, render textures, mesh renderers, lights,
// particle systems, sky boxes) with the registry, so scene files can name them.
#pragma once

namespace eng {
void registerRenderComponents();
}  // namespace eng
