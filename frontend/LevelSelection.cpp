/*
 * Turns a tap on the grid into a level to play. Start sizes the textures and hides the levels
 * beyond the unlocked one; Update then looks for taps and the back key each frame. The chosen
 * number travels through PlayerPrefs rather than as an argument: InputActions stores it and
 * LoadLevel reads it back.
 */
#include "frontend/LevelSelection.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

// There is no upper limit: a stored 20 comes back as 20, and CheckLock then leaves the whole grid
// open.
int LevelSelection::unlockedUpTo() {
    const int n = PlayerPrefs::GetInt(PrefKeys::LevelUnlock);
    return n < 1 ? 1 : n;
}

// The level number is the index itself, so a full grid needs kLevels + 1 = 16 entries; a shorter
// list gives null instead of a read past its end.
GUITexture* LevelSelection::level(int k) const {
    return k >= 0 && k < static_cast<int>(levels.size()) ? levels[k].get() : nullptr;
}

void LevelSelection::Start() {
    if (!PlayerPrefs::HasKey(PrefKeys::LevelUnlock)) PlayerPrefs::SetInt(PrefKeys::LevelUnlock, 1);

    GuiTextureSizer(LevelBg.get(), 1280, 800);
    GuiTextureSizer(backGui.get(), 260, 72);
    for (int k = 1; k <= kLevels; ++k) GuiTextureSizer(level(k), 126, 119);

    Invoke("LevelComAd", 1);
    CheckLock();
}

void LevelSelection::LevelComAd() { Log::info(" add in Level complete"); }

// Level 1 always stays: a stored value below 1 (an edited or damaged store) still leaves the
// first level playable, as a fresh install does.
void LevelSelection::CheckLock() {
    if (unlockedUpTo() >= kLevels) return;
    // Runs down to the first locked level: with 4 unlocked it hides 15 to 5 and leaves 1 to 4.
    for (int k = kLevels; k > unlockedUpTo(); --k)
        if (GUITexture* t = level(k)) t->gameObject()->SetActive(false);
}

void LevelSelection::InputActions() {
    if (!Input::GetMouseButtonDown(0)) return;
    for (int k = 1; k <= kLevels; ++k) {
        GUITexture* t = level(k);
        if (!t || !t->gameObject()->activeInHierarchy() || !tappedThisFrame(t)) continue;
        OneShotSound::play("Button");
        // Has to be stored before LoadLevel runs, which takes the level from this key.
        PlayerPrefs::SetInt(PrefKeys::Level, k);
        // The level scene shows level 1's help panel by this name, as it does for a level button.
        levelname = "level" + std::to_string(k);
        LoadLevel();
    }
}

void LevelSelection::LoadLevel() {
    const int k = PlayerPrefs::GetInt(PrefKeys::Level);
    // A stored number outside 1 to 15 opens nothing.
    if (k >= 1 && k <= kLevels) World::current().requestLoad("Loading");
}

void LevelSelection::Update() {
    InputActions();
    if (tappedThisFrame(backGui.get())) World::current().requestLoad("CrocSelection");
    if (Input::GetKeyDown("Escape")) {
        Input::consumeKeyDown("Escape");
        World::current().requestLoad("CrocSelection");
    }
}

void LevelSelection::Reflect(ClassBuilder<LevelSelection>& c) {
    FrontEndChoices::registerStatics();
    c.field("levels", &LevelSelection::levels);
    c.field("LevelBg", &LevelSelection::LevelBg);
    c.field("backGui", &LevelSelection::backGui);
    c.field("buildTexPageWidth", &LevelSelection::buildTexPageWidth);
    c.field("buildTexPageHeight", &LevelSelection::buildTexPageHeight);
    c.method("LevelComAd", &LevelSelection::LevelComAd);
    c.method("CheckLock", &LevelSelection::CheckLock);
    c.method("InputActions", &LevelSelection::InputActions);
    c.method("LoadLevel", &LevelSelection::LoadLevel);
}
