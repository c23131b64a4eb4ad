// Registers the level play components (level scenes, results screens, sound switch) and the
// statics they share, under the names the scenes and automation use.
#pragma once

void registerGameLayerComponents();
