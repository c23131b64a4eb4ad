/*
 * Runs a timed round against a clock in timeValue. Start opens the round, Update adds frame time
 * while isTimeStart is set, and passing 15 ends it through GameCompleted. The flag gates the
 * clock, so both endings clear it before showing their page and sending their ad message. Pausing
 * changes the global time scale and leaves the flag alone.
 */
#include "frontend/demo/Dummy_GameManagerHandler.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UIElement.h"
#include "frontend/demo/FrameworkCalls.h"
#include "game/progress/PluginCalls.h"

void Dummy_GameManagerHandler::Start() {
    StartGame();
    // The time scale is shared by the whole program and Home does not restore it, so a new round
    // sets it itself.
    eng::Time::timeScale = 1;
}

void Dummy_GameManagerHandler::StartGame() {
    isTimeStart = true;
    timeValue = 0;
    // A new request even when an interstitial is already loaded or loading.
    PluginCalls::send("SetLoadedAd", FrameworkCalls::kAdsNewRequest);
    PluginCalls::send("RequestInterstitial");
}

void Dummy_GameManagerHandler::Update() {
    if (!isTimeStart) return;
    timeValue += eng::Time::deltaTime;
    if (eng::UIText* t = text.get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", timeValue);
        t->text = buf;
    }
    // GameCompleted clears isTimeStart, so this fires once per round. The label is written first
    // and keeps the value that passed the limit, for example 15.01.
    if (timeValue > 15) GameCompleted();
}

// Restarts the clock from 0 without the ad messages that StartGame sends.
void Dummy_GameManagerHandler::StartTimer() {
    isTimeStart = true;
    timeValue = 0;
}

void Dummy_GameManagerHandler::StopTimer() { isTimeStart = false; }

void Dummy_GameManagerHandler::GameCompleted() {
    isTimeStart = false;
    ShowPopup("GameCompleted_UI");
    PluginCalls::send("ShowLevelCompletedInterstitialAd");
}

void Dummy_GameManagerHandler::GameFailed() {
    isTimeStart = false;
    ShowPopup("GameFailed_UI");
    PluginCalls::send("ShowLevelFailedInterstitialAd");
}

// The time scale itself is the paused state, so the same button pauses and resumes.
void Dummy_GameManagerHandler::Pause() {
    if (eng::Time::timeScale == 0) {
        eng::Time::timeScale = 1;
        ShowPopup("");
    } else {
        eng::Time::timeScale = 0;
        ShowPopup("pausePage_UI");
    }
}

void Dummy_GameManagerHandler::Home() { eng::World::current().requestLoad("MenuScene"); }

void Dummy_GameManagerHandler::playAgain() {
    ShowPopup("");
    StartGame();
    eng::Time::timeScale = 1;
}

// Visits each page, so showing one also hides the others; references that no longer resolve are
// skipped.
void Dummy_GameManagerHandler::ShowPopup(std::string pageName) {
    for (const eng::Ref<eng::GameObject>& page : UI)
        if (eng::GameObject* o = page.get()) o->SetActive(o->name == pageName);
}

void Dummy_GameManagerHandler::Reflect(eng::ClassBuilder<Dummy_GameManagerHandler>& c) {
    c.field("text", &Dummy_GameManagerHandler::text);
    c.field("timeValue", &Dummy_GameManagerHandler::timeValue);
    c.field("isTimeStart", &Dummy_GameManagerHandler::isTimeStart);
    c.field("UI", &Dummy_GameManagerHandler::UI);
    c.method("StartGame", &Dummy_GameManagerHandler::StartGame);
    c.method("StartTimer", &Dummy_GameManagerHandler::StartTimer);
    c.method("StopTimer", &Dummy_GameManagerHandler::StopTimer);
    c.method("GameCompleted", &Dummy_GameManagerHandler::GameCompleted);
    c.method("GameFailed", &Dummy_GameManagerHandler::GameFailed);
    c.method("ShowPopup", &Dummy_GameManagerHandler::ShowPopup);
    c.method("Pause", &Dummy_GameManagerHandler::Pause);
    c.method("Home", &Dummy_GameManagerHandler::Home);
    c.method("playAgain", &Dummy_GameManagerHandler::playAgain);
}
