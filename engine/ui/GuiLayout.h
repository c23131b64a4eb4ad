// Helpers shared by every screen that lays out screen textures against the 1280 x 800
// reference page, and the tap test of the game's screens.
#pragma once
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace eng {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 800;

// Pixel rectangle (0, 0, width x page scale, height x page scale): the page's uniform scale
// (see PageLayout), so a picture keeps its shape. A backdrop (the whole page or more) is
// sized to cover the screen. The element keeps its size as the screen changes.
void GuiTextureSizer(GUITexture* element, float width, float height);
// Font size = the page's width in pixels / divisor, rounded down (1280 / divisor on the
// reference screen); kept as the screen changes.
void GuiFontSizer(GUIText* text, int divisor);
// The primary pointer went down in this frame inside the element's rectangle.
bool tappedThisFrame(const ScreenElement* element);
// Like tappedThisFrame but the element must also be shown.
bool tappedShown(const ScreenElement* element);
// Sets the element's normalised screen position (x, y) and depth z.
void placeElement(Component* element, float x, float y, float z);

}  // namespace eng
