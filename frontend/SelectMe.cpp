/*
 * Sizes the selection screen's textures at start, then refreshes the score and checks both ways
 * back to the menu each frame. The next, previous and continue buttons are only sized here; taps
 * on them are not handled in this class.
 */
#include "frontend/SelectMe.h"

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShowHide.h"

using namespace eng;

void SelectMe::Start() {
    GuiTextureSizer(SelectDino.get(), 580, 96);
    GuiTextureSizer(TotalScoreTexture.get(), 252, 66);
    GuiTextureSizer(Back.get(), 260, 72);
    GuiTextureSizer(NextButton.get(), 92, 80);
    GuiTextureSizer(PrevButton.get(), 92, 80);
    GuiTextureSizer(ContinueBtn.get(), 256, 57);

    if (GUIText* t = TotalScoreText.get()) {
        t->text = std::to_string(PlayerPrefs::GetInt(PrefKeys::totalscore));
        ShowHide::set(t, true);
        // The font size is the page width divided by 40, so 32 on the 1280 page.
        GuiFontSizer(t, 40);
    }
}

// Stores ComeFrom before asking for the scene, so the value is in place when the menu opens.
void SelectMe::backToMenu() {
    PlayerPrefs::SetString(PrefKeys::ComeFrom, "Menu");
    World::current().requestLoad("Menu");
}

void SelectMe::Update() {
    // Read again each frame, so a total that changes while the screen is open shows without a
    // reload.
    if (GUIText* t = TotalScoreText.get()) t->text = std::to_string(PlayerPrefs::GetInt(PrefKeys::totalscore));
    if (tappedThisFrame(Back.get())) backToMenu();
    if (Input::GetKeyDown("Escape")) {
        Input::consumeKeyDown("Escape");
        backToMenu();
    }
}

void SelectMe::Reflect(ClassBuilder<SelectMe>& c) {
    c.field("SelectDino", &SelectMe::SelectDino);
    c.field("TotalScoreTexture", &SelectMe::TotalScoreTexture);
    c.field("TotalScoreText", &SelectMe::TotalScoreText);
    c.field("Back", &SelectMe::Back);
    c.field("NextButton", &SelectMe::NextButton);
    c.field("PrevButton", &SelectMe::PrevButton);
    c.field("ContinueBtn", &SelectMe::ContinueBtn);
    c.field("buildTexPageWidth", &SelectMe::buildTexPageWidth);
    c.field("buildTexPageHeight", &SelectMe::buildTexPageHeight);
}
