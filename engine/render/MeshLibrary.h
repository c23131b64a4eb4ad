// Meshes by name for MeshRenderer: the procedural primitives ("cube", "sphere", "cylinder",
// "capsule", "cone", "plane", "quad", "roof") made on first use, plus meshes that code builds
// (models merged from primitives) and defines under a name of its own. The round primitives
// also come with fewer segments for things small on screen: "sphere@12" is a sphere of 12
// segments round (see detailFor).
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/render/MeshData.h"

namespace eng {

class MeshLibrary {
public:
    // Adds or replaces a named mesh; renderers using the name pick up the new one.
    static void define(const std::string& name, MeshData mesh);
    // Null when the name is neither defined nor a primitive.
    static const MeshData* find(std::string_view name);
    // Bumped by every define and forget, so caches of device meshes know to look again.
    static unsigned version();
    // The version at which this name was last defined or forgotten (0: never), so a cache
    // refreshes only the meshes that changed.
    static unsigned revision(std::string_view name);
    // Forgets one defined mesh (a scene's own, when the scene goes).
    static void forget(std::string_view name);
    // Forgets every defined mesh (primitives stay).
    static void clearDefined();

    // The round primitives with a coarser form, and the name of the form to draw one whose
    // silhouette spans `pixelRadius` pixels: the fewest segments that keep the outline within
    // a third of a pixel of the full one, or the name itself when nothing coarser will do.
    static bool hasDetailLevels(std::string_view name);
    static std::string detailFor(std::string_view name, float pixelRadius);
    static int segmentsFor(float pixelRadius);  // 8, 12, 16, or 24 (the full form)
    // The coarser forms' segments, and the name of one of them ("sphere@8").
    static constexpr std::array<int, 3> kCoarserSegments{8, 12, 16};
    static std::string detailName(std::string_view name, int segments);
};

}  // namespace eng
