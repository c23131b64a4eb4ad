#include "game/level/PauseGame.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/level/Controller.h"
#include "game/level/GameManager.h"
#include "game/progress/PluginCalls.h"

using namespace eng;

void PauseGame::Start() {
    GuiTextureSizer(PauseHUD.get(), 76, 66);
    GuiTextureSizer(Resume.get(), 260, 72);
    GuiTextureSizer(Restart.get(), 260, 72);
    GuiTextureSizer(HomePause.get(), 260, 72);
    GuiTextureSizer(PauseBoard.get(), 868, 336);
    showPauseScreen(false);
}

void PauseGame::showPauseScreen(bool shown) {
    for (GUITexture* t : {Resume.get(), Restart.get(), HomePause.get(), PauseBoard.get()}) {
        if (!t) continue;
        t->gameObject()->SetActive(shown);
        if (shown) t->setEnabled(true);
    }
}

// The time scale is also 0 behind the start panels, so the screen's buttons answer only
// while the pause screen itself is showing.
bool PauseGame::pauseButtonTapped(GUITexture* button) const { return Time::timeScale == 0 && tappedShown(button); }

void PauseGame::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    if (tappedThisFrame(PauseHUD.get()) && !GameManager::LevelCompleted && !Controller::pausebool) {
        showPauseScreen(true);
        Time::timeScale = 0;
        if (Hiding) Hiding->SetActive(false);
        PluginCalls::send("ShowLevelFailedInterstitialAd");
    }
    if (pauseButtonTapped(Resume.get())) {
        showPauseScreen(false);
        Time::timeScale = 1;
        if (Hiding) Hiding->SetActive(true);
    }
    if (pauseButtonTapped(HomePause.get())) {
        Time::timeScale = 1;
        World::current().requestLoad("Menu");
    }
    if (pauseButtonTapped(Restart.get())) {
        Time::timeScale = 1;
        showPauseScreen(false);
        World::current().requestLoad(World::current().sceneName());
    }
}

void PauseGame::Reflect(ClassBuilder<PauseGame>& c) {
    c.field("PauseHUD", &PauseGame::PauseHUD);
    c.field("Resume", &PauseGame::Resume);
    c.field("Restart", &PauseGame::Restart);
    c.field("HomePause", &PauseGame::HomePause);
    c.field("PauseBoard", &PauseGame::PauseBoard);
    c.field("Hiding", &PauseGame::Hiding);
}
