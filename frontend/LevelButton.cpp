/*
 * Shows a level's number with its locked or open picture and starts that level on request. Start
 * works out unlocked once from the stored progress. GotoLevel relies on that value, so it does
 * nothing useful before Start has run.
 */
#include "frontend/LevelButton.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "frontend/LevelSelection.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

void LevelButton::Start() {
    // Must come before unlockedUpTo is asked, so that a first run has level 1 stored.
    if (!PlayerPrefs::HasKey(PrefKeys::LevelUnlock)) PlayerPrefs::SetInt(PrefKeys::LevelUnlock, 1);
    image = GetComponent<UIImage>();
    if (UIText* t = lvlnumText.get()) t->text = std::to_string(Level);
    unlocked = LevelSelection::unlockedUpTo() >= Level;
    // Picture 0 means locked, 1 open.
    const size_t look = unlocked ? 1 : 0;
    if (UIImage* i = image.get(); i && look < sprites.size()) i->picture = sprites[look];
}

void LevelButton::GotoLevel() {
    if (!unlocked) return;
    PlayerPrefs::SetInt(PrefKeys::Level, Level);
    if (Level >= 1 && Level <= LevelSelection::kLevels) World::current().requestLoad("Loading");
    LevelSelection::levelname = "level" + std::to_string(Level);
}

void LevelButton::Reflect(ClassBuilder<LevelButton>& c) {
    c.field("Level", &LevelButton::Level);
    c.field("sprites", &LevelButton::sprites);
    c.field("lvlnumText", &LevelButton::lvlnumText);
    c.field("image", &LevelButton::image);
    c.field("unlocked", &LevelButton::unlocked);
    c.method("GotoLevel", &LevelButton::GotoLevel);
}
