/*
 * Runs the level clock down in OnGUI and ends the level when it reaches 0. ResetTimer loads
 * guiTime from the limit table, each frame takes its game time off, and the result is written to
 * Time_Text. At 0 the clock stops itself, and unless the level is already won the die animation
 * plays and the Die coroutine loads the fail scene. guiTime is static, and GameManager reads it
 * too.
 */
#include "game/level/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animation.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/level/GameManager.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

namespace {
constexpr float kLimits[15] = {60, 100, 140, 170, 200, 230, 180, 220, 220, 250, 250, 260, 270, 300, 300};
}

// Leaves seconds as it was for a level outside 1 to 15; ShowTimeLimit relies on this to keep its
// fallback.
bool TimeManager::limitFor(int level, float& seconds) {
    if (level < 1 || level > 15) return false;
    seconds = kLimits[level - 1];
    return true;
}

// Part seconds are dropped and negative times count as 0, so 125.9 gives 02:05 and -3 gives 00:00.
std::string TimeManager::clockText(float seconds) {
    const int whole = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    return buf;
}

void TimeManager::Start() {
    instance = this;
    ResetTimer();
    ControlFontSize(TimeSkin);
    GameM = World::current().find("GameManager");
    DinoDie = World::current().findWithTag("DinoDie");
}

void TimeManager::ResetTimer() {
    startTime = Time::time;
    float limit;
    if (limitFor(PlayerPrefs::GetInt(PrefKeys::Level), limit)) guiTime = limit;
}

// The factor 0.0009765625 is 1/1024, so wide screens scale the interface from a 1024 by 768
// layout: 1280 by 800 gives 1.25 across and about 1.04 down. Up to 1024 wide the matrix is left
// alone.
void TimeManager::ControlFontSize(GUISkin& gSkin) {
    if (Screen::width > 1024)
        GUI::matrix = glm::scale(glm::mat4(1), glm::vec3(static_cast<float>(Screen::width) * 0.0009765625f,
                                                         static_cast<float>(Screen::height) / 768.0f, 1));
    gSkin.label.fontSize = Screen::width / 40;
    gSkin.box.fontSize = Screen::width / 40;
}

void TimeManager::IncreaseTime() { guiTime += 10; }

void TimeManager::TimerFalse() { timerfalse = true; }

void TimeManager::Update() { GuiFontSizer(Time_Text.get(), 45); }

void TimeManager::OnGUI() {
    GUI::setSkin(&TimeSkin);
    if (!timerfalse && PlayerPrefs::GetString(PrefKeys::HelpShowing) != "true") {
        // The frame runs several interface passes; the clock loses the frame's game time once.
        if (countedFrame_ != Time::frameCount) {
            countedFrame_ = Time::frameCount;
            // Never below 0, so the last pass already shows 00:00 and the display keeps it.
            guiTime = std::max(0.0f, guiTime - Time::deltaTime);
        }
        // With countDownSeconds at 0 the difference is negative, and the absolute values turn it
        // back into a clock. For guiTime 125.4, -125.4 rounds up to -125, whose parts -2 and -5
        // show as 02:05, the same as clockText.
        restSeconds = static_cast<float>(countDownSeconds) - guiTime;
        roundedRestSeconds = static_cast<int>(std::ceil(restSeconds));
        displaySeconds = std::abs(roundedRestSeconds % 60);
        displayMinutes = std::abs(roundedRestSeconds / 60);
        GUI::color = glm::vec4(1, 1, 1, 1);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d", displayMinutes, displaySeconds);
        text = buf;
        if (Time_Text) Time_Text->text = text;
        if (guiTime <= 0) {
            countDownSeconds = 0;
            restSeconds = 0;
            guiTime = 0;
            timerfalse = true;
            PlayerPrefs::SetInt(PrefKeys::Attack, 0);
        }
    }
    // Stands outside the block above because timerfalse is already set once the time is up. OnGUI
    // keeps being called after that, and currentAnim makes sure only the first pass starts the
    // coroutine and the animation.
    if (guiTime <= 0 && !GameManager::LevelCompleted && currentAnim != "die") {
        StartCoroutine(Die());
        currentAnim = "die";
        if (DinoDie)
            if (Animation* anim = DinoDie->GetComponent<Animation>()) anim->Play("die");
    }
}

Routine TimeManager::Die() {
    // Leaves the die animation 2.5 seconds on screen before the scene changes.
    co_await WaitForSeconds{2.5f};
    World::current().requestLoad("LevelFail");
}

void TimeManager::Reflect(ClassBuilder<TimeManager>& c) {
    c.field("TimeSkin", &TimeManager::TimeSkin);
    c.field("Time_Text", &TimeManager::Time_Text);
    c.field("countDownSeconds", &TimeManager::countDownSeconds);
    c.field("displayMinutes", &TimeManager::displayMinutes);
    c.field("displaySeconds", &TimeManager::displaySeconds);
    c.field("timerfalse", &TimeManager::timerfalse);
    c.field("currentAnim", &TimeManager::currentAnim);
    c.field("DinoDie", &TimeManager::DinoDie);
    c.field("GameM", &TimeManager::GameM);
    c.method("ResetTimer", &TimeManager::ResetTimer);
    c.method("IncreaseTime", &TimeManager::IncreaseTime);
    c.method("TimerFalse", &TimeManager::TimerFalse);
    c.staticField("guiTime", &guiTime, 120.0f);
    c.staticField("restSeconds", &restSeconds, 0.0f);
    c.staticField("roundedRestSeconds", &roundedRestSeconds, 0);
    c.staticField("text", &text, std::string());
    c.staticField("startTime", &startTime, 0.0f);
    c.staticField("instance", &instance, Ref<TimeManager>());
}
