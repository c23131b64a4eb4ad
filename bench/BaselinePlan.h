// The geometry of the bare renderer's frame: exactly the game frame's number of draw calls and
// triangles, covering exactly its number of shaded fragments (to within one screen row). The
// triangles tile full-width bands of the screen; several layers of bands lie on top of each
// other when the fragments outnumber the screen's pixels, drawn without a depth test so that
// every covered pixel of every layer is shaded.
#pragma once
#include <cstdint>
#include <vector>

namespace bench {

struct BaselineCounts {
    int drawCalls = 0;
    int64_t triangles = 0;
    int64_t fragments = 0;
    // Pixels the frame copied as memory from a kept picture into the window: colour, and depth
    // with stencil (a menu's backdrop). The plain baseline makes no copies; the one that makes
    // the same copies is measured beside it.
    int64_t copiedColourPixels = 0;
    int64_t copiedDepthPixels = 0;
};

struct BaselinePlan {
    struct Vertex {
        float x, y;  // pixels from the bottom-left of the screen
        float nx, ny, nz;
    };
    struct Draw {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Draw> draws;
    int64_t fragments = 0;  // pixels covered, counting every layer
    int layers = 0;

    // The plan for a screen of `width` × `height` pixels. At least one draw, one triangle per
    // layer pair and one row are made, so a tiny request gets a tiny frame, never nothing.
    static BaselinePlan make(int width, int height, const BaselineCounts& counts);
    int64_t triangles() const { return static_cast<int64_t>(indices.size() / 3); }
};

}  // namespace bench
