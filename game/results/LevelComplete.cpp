/*
 * Start() does the lasting work of this screen once: it takes Level and LevelScore from the
 * preferences, stores the new total, fills the texts, starts the slides and raises LevelUnlock.
 * Update() then turns taps into scene loads or messages through PluginCalls. CurrentLevel is set
 * in Start() and is what the next button counts from. The points must be banked before pushTotal()
 * runs, because that function reads the total back from the preferences.
 */
#include "game/results/LevelComplete.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/iTween.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/GameEnums.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PluginCalls.h"
#include "game/progress/PrefCounter.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShowHide.h"
#include "game/results/ScreenMotion.h"

using namespace eng;

namespace {

// The width of a caption's tag that its words may cover (the tag is 300 wide, round at its ends).
constexpr float kCaptionFace = 282;

// Reads the stored total at the moment of the call, so a delayed call sends whatever the
// preference holds by then.
void pushTotal() { PluginCalls::send("PushScoreToLeaderboard", PlayerPrefs::GetInt(PrefKeys::totalscore)); }

}  // namespace

void LevelComplete::Start() {
    GuiTextureSizer(GameWin.get(), 360, 163);
    // The method is named by a string, so this name and the one registered in Reflect() have to
    // stay the same.
    Invoke("LevelComAd", 0.4f);

    const int level = PlayerPrefs::GetInt(PrefKeys::Level);
    const int points = PlayerPrefs::GetInt(PrefKeys::LevelScore);
    // add() returns the sum it stored, so the text and the preference agree: 900 stored and 150
    // earned show as ": 1050".
    const int total = PrefCounter::add(PrefKeys::totalscore, points);
    Log::info("LevelsUnlock1 = " + std::to_string(PlayerPrefs::GetInt(GameEnums::TotalUnlockedLevs)));

    if (scoreGui) scoreGui->text = Translations::text("SCORE", "SCORE");
    if (totalGui) totalGui->text = Translations::text("TOTAL_SCORE", "TOTAL SCORE");
    if (ScoreText) ScoreText->text = ": " + std::to_string(points);
    if (totalscore) totalscore->text = ": " + std::to_string(total);
    for (GUIText* t : {scoreGui.get(), totalGui.get()}) {
        // Only the translated captions get a width limit, because their length changes with the
        // language; the number texts below get none.
        if (t) t->fitWidth = kCaptionFace;
        GuiFontSizer(t, 35);
    }
    for (GUIText* t : {ScoreText.get(), totalscore.get()}) GuiFontSizer(t, 32);

    Time::timeScale = 1;

    CurrentLevel = level;
    // Level 15 ends the game: GameWin is switched on and slides in instead of Title, and
    // NextButton gets no slide.
    const bool lastLevel = level == 15;
    if (lastLevel) ShowHide::set(GameWin.get(), true);

    GuiTextureSizer(Board.get(), 868, 596);
    for (GUITexture* b : {NextButton.get(), Replay.get(), Home.get(), MGames.get(), Share.get()})
        GuiTextureSizer(b, 260, 72);
    GuiTextureSizer(ScoreBoard.get(), 320, 259);

    ScreenMotion::slide(Board.get(), 0.16f, 0.2f, 0.1f, 0.2f);
    ScreenMotion::slide(lastLevel ? GameWin.get() : Title.get(), 0.36f, 0.7f, 0.1f, 0.2f);
    ScreenMotion::slide(MGames.get(), 0.3f, 0.08f, 0.1f, 0.2f);
    ScreenMotion::slide(Replay.get(), 0.525f, 0.08f, 0.1f, 0.4f);
    ScreenMotion::slide(Share.get(), 0.75f, 0.08f, 0.1f, 0.2f);
    ScreenMotion::slide(Home.get(), 0.08f, 0.08f, 0.1f, 0.3f);
    if (!lastLevel) ScreenMotion::slide(NextButton.get(), 0.4f, 0.28f, 0.1f, 0.4f);
    ScreenMotion::slide(ScoreBoard.get(), 0.41f, 0.33f, 0.1f, 0.2f);
    ScreenMotion::slide(Score.get(), 0.58f, 0.73f, 0.1f, 0.3f);
    ScreenMotion::slide(TotalScore.get(), 0.58f, 0.54f, 0.1f, 0.3f);
    ScreenMotion::slide(scoreGui.get(), 0.32f, std::nullopt, 0.1f, 0.1f);
    ScreenMotion::slide(totalGui.get(), 0.32f, std::nullopt, 0.1f, 0.1f);

    pushTotal();

    // Replaying an older level must not lower the mark. With LevelUnlock at 8, finishing level 5
    // changes nothing, while finishing level 8 stores 9.
    if (level >= PlayerPrefs::GetInt(PrefKeys::LevelUnlock)) PlayerPrefs::SetInt(PrefKeys::LevelUnlock, level + 1);
}

// Runs from the delayed Invoke in Start() and sends the total a second time, after the request for
// the advert.
void LevelComplete::LevelComAd() {
    PluginCalls::send("ShowLevelCompletedInterstitialAd");
    pushTotal();
}

void LevelComplete::Update() {
    // Nothing is tested unless the pointer went down in this frame. After that each button is
    // checked in turn, as no branch returns early.
    if (!Input::GetMouseButtonDown(0)) return;
    if (tappedThisFrame(NextButton.get())) {
        OneShotSound::play("Button");
        // Level is moved on before the load is requested, so the next scene finds it in the
        // preferences: after level 4 it holds 5. Replay loads the same scene but skips this write,
        // which keeps the finished level selected.
        PlayerPrefs::SetInt(PrefKeys::Level, CurrentLevel + 1);
        PlayerPrefs::SetString(PrefKeys::ComeFrom, "LevelComplete");
        World::current().requestLoad("CrocSelection");
    }
    if (tappedThisFrame(Replay.get())) {
        OneShotSound::play("Button");
        World::current().requestLoad("CrocSelection");
    }
    if (tappedThisFrame(Home.get())) {
        OneShotSound::play("Button");
        Time::timeScale = 1;
        World::current().requestLoad("Menu");
    }
    if (tappedThisFrame(MGames.get())) {
        OneShotSound::play("Button");
        PluginCalls::send("MoreGames");
    }
    if (tappedThisFrame(Share.get())) {
        OneShotSound::play("Button");
        PluginCalls::send("NativeShare", PluginCalls::kShareFacebook);
    }
}

void LevelComplete::Reflect(ClassBuilder<LevelComplete>& c) {
    c.field("Board", &LevelComplete::Board);
    c.field("Title", &LevelComplete::Title);
    c.field("GameWin", &LevelComplete::GameWin);
    c.field("NextButton", &LevelComplete::NextButton);
    c.field("Replay", &LevelComplete::Replay);
    c.field("Home", &LevelComplete::Home);
    c.field("MGames", &LevelComplete::MGames);
    c.field("Share", &LevelComplete::Share);
    c.field("ScoreBoard", &LevelComplete::ScoreBoard);
    c.field("scoreGui", &LevelComplete::scoreGui);
    c.field("totalGui", &LevelComplete::totalGui);
    c.field("ScoreText", &LevelComplete::ScoreText);
    c.field("totalscore", &LevelComplete::totalscore);
    c.field("Score", &LevelComplete::Score);
    // Case tells two fields apart: totalscore receives the number, while TotalScore is only slid
    // into place.
    c.field("TotalScore", &LevelComplete::TotalScore);
    c.field("CurrentLevel", &LevelComplete::CurrentLevel);
    c.method("LevelComAd", &LevelComplete::LevelComAd);
}
