// The water surfaces the scenes draw with the water shader: a square sheet ("WaterSheet")
// and a round pool ("WaterDisc"), one unit across, flat at y = 0 and facing up. Their vertex
// alpha bakes the shore line: 0 on the rim, where the water meets land, rising to 1 a band's
// width inside.
#pragma once
#include "engine/render/MeshData.h"

namespace water_meshes {

inline constexpr const char* kSheet = "WaterSheet";
inline constexpr const char* kDisc = "WaterDisc";

// `band`: the shore band's width as a share of the side (sheet) or of the diameter (disc).
eng::MeshData sheet(float band = 0.015f);
eng::MeshData disc(float band = 0.1f, int segments = 40);
// Defines both under their names in the mesh library.
void define();

}  // namespace water_meshes
