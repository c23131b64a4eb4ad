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

bool PauseGame::pauseScreenShown() const {
    for (const GUITexture* t : {PauseBoard.get(), Resume.get()})
        if (t) return t->gameObject()->activeSelf();
    return false;
}

void PauseGame::pause() {
    showPauseScreen(true);
    Time::timeScale = 0;
    if (Hiding) Hiding->SetActive(false);
    PluginCalls::send("ShowLevelFailedInterstitialAd");
}

void PauseGame::resume() {
    showPauseScreen(false);
    Time::timeScale = 1;
    if (Hiding) Hiding->SetActive(true);
}

// The level keeps the key whatever it does with it: behind the start panels and after the
// level is won there is nothing to pause, and no way out opens over a level.
void PauseGame::onBackKey() {
    Input::consumeKeyDown("Escape");
    if (pauseScreenShown() && Time::timeScale == 0)
        resume();
    else if (!pauseScreenShown() && !GameManager::LevelCompleted && !Controller::pausebool)
        pause();
}

void PauseGame::Update() {
    if (Input::GetKeyDown("Escape")) onBackKey();
    if (!Input::GetMouseButtonDown(0)) return;
    if (tappedThisFrame(PauseHUD.get()) && !GameManager::LevelCompleted && !Controller::pausebool) pause();
    if (pauseButtonTapped(Resume.get())) resume();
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
