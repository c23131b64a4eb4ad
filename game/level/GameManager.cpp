/*
 * Start loads the four targets of the saved level into static counters and fills the HUD from
 * them, with the points read from preferences. CheckLevelComplete later compares the hit counts
 * with the targets; once they are met it sets LevelCompleted at once and leaves the scene a second
 * later through FinishLevel, or sooner if NextButton is tapped. The time limit comes from
 * TimeManager, whose component is looked up on the same object.
 */
#include "game/level/GameManager.h"

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/level/TimeManager.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShowHide.h"

using namespace eng;

namespace {

constexpr GameManager::Targets kTargets[15] = {
    {1, 1, 1, 1}, {1, 1, 1, 2}, {2, 1, 2, 2}, {2, 2, 2, 1}, {3, 2, 4, 3},  {3, 3, 2, 4},  {5, 2, 4, 4},  {4, 5, 4, 6},
    {7, 2, 3, 7}, {4, 5, 3, 8}, {8, 4, 5, 6}, {6, 5, 7, 7}, {10, 4, 5, 8}, {8, 5, 8, 12}, {8, 5, 8, 10},
};

void setText(GUIText* t, const std::string& text) {
    if (t) t->text = text;
}

// A square of 0.14 of the reference page's width.
void squareJoystick(GUITexture* t) { GuiTextureSizer(t, 0.14f * kReferenceWidth, 0.14f * kReferenceWidth); }

}  // namespace

// Levels count from 1 and the table rows from 0, so level 5 reads row 4, {3, 2, 4, 3}, or 12 hits
// in all. For a level outside 1 to 15, out is left untouched.
bool GameManager::targetsFor(int level, Targets& out) {
    if (level < 1 || level > 15) return false;
    out = kTargets[level - 1];
    return true;
}

void GameManager::Start() {
    // Props add their points straight to this preference, so without the reset a level would open
    // with the score of the one before.
    PlayerPrefs::SetInt(PrefKeys::LevelScore, 0);
    // The counters are static and outlive the scene, so a restarted level would otherwise begin
    // with the hits of the last run.
    LevelTarget = 0;
    target1Destroyed = target2Destroyed = target3Destroyed = target4Destroyed = 0;

    squareJoystick(JoysticBg.get());
    squareJoystick(JoysticMain.get());

    Targets t;
    if (targetsFor(PlayerPrefs::GetInt(PrefKeys::Level), t)) {
        target1 = t.trees;
        target2 = t.poles;
        target3 = t.people;
        target4 = t.cars;
    }

    // FinishLevel leaves the global time scale at 0 when it asks for the results scene, so the
    // level sets it back to 1 here.
    Time::timeScale = 1;
    if (WishBoard) WishBoard->SetActive(false);
    LevelCompleted = false;

    GuiTextureSizer(CongratsBoard.get(), 842, 433);
    GuiTextureSizer(NextButton.get(), 84, 83);
    GuiTextureSizer(TargetIcon.get(), 166, 66);
    GuiTextureSizer(TimeFrame.get(), 204, 66);
    GuiTextureSizer(ScoreFrame.get(), 204, 66);
    placeElement(CongratsBoard.get(), 0.2f, 0.2f, 0);
    placeElement(NextButton.get(), 0.5f, 0.2f, 1);

    setText(DestoyrdText.get(), "0");
    GuiFontSizer(DestoyrdText.get(), 45);

    // ShowTarget writes LevelTarget into totaltext before it adds up the targets itself, so
    // without this sum the panel would show the 0 set above.
    LevelTarget = target1 + target2 + target3 + target4;
    ShowTarget();
    ShowTimeLimit();
}

// Works on a copy of guiTime, so the running clock isn't changed. A listed level takes its limit
// straight from the table, whether or not the timer has started: level 3 has 140 seconds and shows
// 02:20 in both texts.
void GameManager::ShowTimeLimit() {
    float seconds = TimeManager::guiTime;  // a level outside the table keeps the time it has
    TimeManager::limitFor(PlayerPrefs::GetInt(PrefKeys::Level), seconds);
    const std::string shown = TimeManager::clockText(seconds);
    setText(timetext.get(), shown);
    GuiFontSizer(timetext.get(), 35);
    if (TimeManager* timer = GetComponent<TimeManager>())
        if (timer->Time_Text) timer->Time_Text->text = shown;
}

void GameManager::Update() { InputActions(); }

void GameManager::InputActions() {
    if (tappedThisFrame(NextButton.get()) && LevelCompleted) {
        Time::timeScale = 1;
        World::current().requestLoad("LevelComplete");
    }
}

void GameManager::ShowTarget() {
    setText(totaltext.get(), std::to_string(LevelTarget));
    setText(ScoreHUD.get(), std::to_string(PlayerPrefs::GetInt(PrefKeys::LevelScore)));
    setText(treestext.get(), std::to_string(target1));
    setText(villlastext.get(), std::to_string(target2));
    setText(enemytext.get(), std::to_string(target3));
    setText(carstext.get(), std::to_string(target4));

    GuiFontSizer(ScoreHUD.get(), 45);
    GuiFontSizer(TotalTargetText.get(), 45);
    for (GUIText* t : {treestext.get(), villlastext.get(), enemytext.get(), carstext.get(), totaltext.get()})
        GuiFontSizer(t, 35);

    LevelTarget = target1 + target2 + target3 + target4;
    setText(TotalTargetText.get(), "    / " + std::to_string(LevelTarget));
}

// ScoreHUD, DestoyrdText and TotalTargetText are not in this list, so they stay as they are when
// the mission numbers are hidden.
void GameManager::setTargetTexts(bool shown) {
    for (GUIText* t :
         {treestext.get(), villlastext.get(), enemytext.get(), carstext.get(), totaltext.get(), timetext.get()})
        ShowHide::set(t, shown);
}

void GameManager::DisableTextTarget() { setTargetTexts(false); }

void GameManager::EnableTextTarget() { setTargetTexts(true); }

void GameManager::Timer() {
    if (TimeManager* timer = GetComponent<TimeManager>()) timer->setEnabled(true);
}

// Each count is capped at its own target before the sum, so surplus hits of one kind can't stand
// in for another. On level 1, with one of each, three trees and nothing else give 1 rather than 3,
// and the level needs 4.
void GameManager::CheckLevelComplete() {
    if (target1Destroyed >= target1) target1Destroyed = target1;
    if (target2Destroyed >= target2) target2Destroyed = target2;
    if (target3Destroyed >= target3) target3Destroyed = target3;
    if (target4Destroyed >= target4) target4Destroyed = target4;

    const int destroyed = target1Destroyed + target2Destroyed + target3Destroyed + target4Destroyed;
    setText(DestoyrdText.get(), std::to_string(destroyed));
    // The flag goes up at once while the scene change waits a second. In that second it keeps
    // TimeManager from starting the fail ending and PauseGame from opening the pause screen.
    if (destroyed >= LevelTarget) {
        Invoke("FinishLevel", 1.0f);
        LevelCompleted = true;
    }
    setText(ScoreHUD.get(), std::to_string(PlayerPrefs::GetInt(PrefKeys::LevelScore)));
}

void GameManager::FinishLevel() {
    OneShotSound::play("Congrats");
    Time::timeScale = 0;
    World::current().requestLoad("LevelComplete");
}

void GameManager::Reflect(ClassBuilder<GameManager>& c) {
    c.field("ScoreHUD", &GameManager::ScoreHUD);
    c.field("DestoyrdText", &GameManager::DestoyrdText);
    c.field("TotalTargetText", &GameManager::TotalTargetText);
    c.field("treestext", &GameManager::treestext);
    c.field("villlastext", &GameManager::villlastext);
    c.field("enemytext", &GameManager::enemytext);
    c.field("carstext", &GameManager::carstext);
    c.field("totaltext", &GameManager::totaltext);
    c.field("timetext", &GameManager::timetext);
    c.field("TargetIcon", &GameManager::TargetIcon);
    c.field("TimeFrame", &GameManager::TimeFrame);
    c.field("ScoreFrame", &GameManager::ScoreFrame);
    c.field("CongratsBoard", &GameManager::CongratsBoard);
    c.field("NextButton", &GameManager::NextButton);
    c.field("WishBoard", &GameManager::WishBoard);
    c.field("JoysticBg", &GameManager::JoysticBg);
    c.field("JoysticMain", &GameManager::JoysticMain);
    c.method("DisableTextTarget", &GameManager::DisableTextTarget);
    c.method("EnableTextTarget", &GameManager::EnableTextTarget);
    c.method("Timer", &GameManager::Timer);
    c.method("CheckLevelComplete", &GameManager::CheckLevelComplete);
    // CheckLevelComplete starts this method through Invoke by name, so the two strings have to
    // stay the same.
    c.method("FinishLevel", &GameManager::FinishLevel);
    c.method("ShowTarget", &GameManager::ShowTarget);
    c.method("ShowTimeLimit", &GameManager::ShowTimeLimit);
    c.staticField("target1", &target1, 0);
    c.staticField("target2", &target2, 0);
    c.staticField("target3", &target3, 0);
    c.staticField("target4", &target4, 0);
    c.staticField("target1Destroyed", &target1Destroyed, 0);
    c.staticField("target2Destroyed", &target2Destroyed, 0);
    c.staticField("target3Destroyed", &target3Destroyed, 0);
    c.staticField("target4Destroyed", &target4Destroyed, 0);
    c.staticField("LevelTarget", &LevelTarget, 0);
    c.staticField("LevelCompleted", &LevelCompleted, false);
}
