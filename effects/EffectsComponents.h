// Registers the effects (water mirror, reflection camera control, scrolling textures, the
// water demonstration overlay) and defines the water meshes the scenes draw.
#pragma once

void registerEffectsComponents();
