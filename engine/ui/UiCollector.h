// One walk over the scene, in hierarchy order, gathering what the screen overlay draws and
// what a pointer can hit: screen textures and texts, and the layout interface's elements
// grouped by their canvas. Inactive subtrees, disabled components and elements under a
// disabled canvas are left out.
#pragma once
#include <vector>

namespace eng {

class Canvas;
class GUIText;
class GUITexture;
class UIElement;

struct UiEntry {
    UIElement* element;
    const Canvas* canvas;  // nearest canvas above (null when there is none)
    int sortingOrder;      // the canvas's, or 0
    int canvasOrder;       // where the canvas comes in hierarchy order (-1 without one)
    int order;             // position in hierarchy order
};

struct ScreenEntry {
    GUITexture* texture;  // exactly one of texture and text is set
    GUIText* text;
    float depth;
    int order;
};

struct UiSnapshot {
    std::vector<ScreenEntry> screen;
    std::vector<UiEntry> layout;
    void clear() {
        screen.clear();
        layout.clear();
    }
};

class UiCollector {
public:
    static void collect(UiSnapshot& out);
    // The layout elements sorted back to front: canvas sorting order, then hierarchy order.
    static void sortBackToFront(std::vector<UiEntry>& entries);
};

}  // namespace eng
