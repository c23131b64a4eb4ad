#include "frontend/Loading.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

std::string Loading::sceneFor(int level) {
    if (level < 1 || level > 15) return "";
    return level % 2 == 1 ? "level1" : "level2";
}

void Loading::Start() {
    GuiTextureSizer(BG.get(), 1280, 800);
    const int level = PlayerPrefs::GetInt(PrefKeys::Level);
    const std::string scene = sceneFor(level);
    if (!scene.empty()) {
        asked_ = scene;
        World::current().requestLoad(scene);
        return;
    }
    // No level scene plays this number; the player picks again rather than waiting here.
    Log::warning("Loading: no level " + std::to_string(level) + ", back to level selection");
    World::current().requestLoad("LevelSelection");
}

void Loading::Update() {
    // A load that worked has replaced this scene by now; one still pending is not ours to judge.
    World& world = World::current();
    if (asked_.empty() || world.loadPending()) return;
    Log::warning("Loading: " + asked_ + " could not be opened (" + world.lastLoadError() +
                 "), back to level selection");
    asked_.clear();
    world.requestLoad("LevelSelection");
}

void Loading::Reflect(ClassBuilder<Loading>& c) {
    c.field("BG", &Loading::BG);
    c.field("buildTexPageWidth", &Loading::buildTexPageWidth);
    c.field("buildTexPageHeight", &Loading::buildTexPageHeight);
}
