/*
 * Start() banks the points earned before the failure just as on a win, but this screen leaves
 * LevelUnlock, Level and the leaderboard alone. The advert request is put off through Invoke while
 * the slides are set up. Update() handles a tap only in the frame in which the pointer goes down.
 */
#include "game/results/LevelFail.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/PluginCalls.h"
#include "game/progress/PrefCounter.h"
#include "game/progress/PrefKeys.h"
#include "game/results/ScreenMotion.h"

using namespace eng;

void LevelFail::Start() {
    PrefCounter::add(PrefKeys::totalscore, PlayerPrefs::GetInt(PrefKeys::LevelScore));
    Time::timeScale = 1;
    CurrentLevel = PlayerPrefs::GetInt(PrefKeys::Level);

    GuiTextureSizer(Board.get(), 868, 596);
    GuiTextureSizer(Title.get(), 360, 163);
    for (GUITexture* b : {RetryButton.get(), Mgames.get(), Home.get()}) GuiTextureSizer(b, 260, 72);
    // The string has to match the name given to c.method() in Reflect().
    Invoke("LevelFailAd", 0.1f);

    ScreenMotion::slide(Board.get(), 0.165f, 0.2f, 0.1f, 0.1f);
    ScreenMotion::slide(Title.get(), 0.35f, 0.7f, 0.1f, 0.2f);
    ScreenMotion::slide(Mgames.get(), 0.4f, 0.35f, 0.1f, 0.3f);
    ScreenMotion::slide(RetryButton.get(), 0.4f, 0.5f, 0.1f, 0.4f);
    ScreenMotion::slide(Home.get(), 0.4f, 0.65f, 0.1f, 0.4f);
}

// The result of send() is ignored, so the screen goes on as usual when there is no plugin object.
void LevelFail::LevelFailAd() { PluginCalls::send("ShowLevelFailedInterstitialAd"); }

void LevelFail::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    // Level is not written here, so the preference still names the failed level when the load is
    // requested.
    if (tappedThisFrame(RetryButton.get())) World::current().requestLoad("Loading");
    if (tappedThisFrame(Mgames.get())) PluginCalls::send("MoreGames");
    if (tappedThisFrame(Home.get())) World::current().requestLoad("Menu");
}

void LevelFail::Reflect(ClassBuilder<LevelFail>& c) {
    c.field("Board", &LevelFail::Board);
    c.field("Title", &LevelFail::Title);
    c.field("RetryButton", &LevelFail::RetryButton);
    c.field("Mgames", &LevelFail::Mgames);
    c.field("Home", &LevelFail::Home);
    c.field("CurrentLevel", &LevelFail::CurrentLevel);
    c.method("LevelFailAd", &LevelFail::LevelFailAd);
}
