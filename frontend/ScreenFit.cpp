/*
 * Applies the scene's sizes once at start; width and height must both be above 0, so one alone
 * changes nothing, while the font is handled independently.
 */
#include "frontend/ScreenFit.h"

#include "engine/core/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GuiLayout.h"

using namespace eng;

void ScreenFit::Start() {
    if (width > 0 && height > 0) GuiTextureSizer(GetComponent<GUITexture>(), width, height);
    if (fontDivisor > 0) GuiFontSizer(GetComponent<GUIText>(), fontDivisor);
}

void ScreenFit::Reflect(ClassBuilder<ScreenFit>& c) {
    c.field("width", &ScreenFit::width);
    c.field("height", &ScreenFit::height);
    c.field("fontDivisor", &ScreenFit::fontDivisor);
}
