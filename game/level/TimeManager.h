// The level's countdown, on the "GameManager" object beside the level manager. Disabled
// until the mission panel closes; shows the time left as mm:ss and, when it runs out before
// the level is completed, plays the death clip and loads "LevelFail" 2.5 s later.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIText.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class TimeManager : public eng::Component {
public:
    static inline float guiTime = 120;
    static inline float restSeconds = 0;
    static inline int roundedRestSeconds = 0;
    static inline std::string text;
    static inline float startTime = 0;
    static inline eng::Ref<TimeManager> instance;

    eng::GUISkin TimeSkin;
    eng::Ref<eng::GUIText> Time_Text;
    int countDownSeconds = 0;
    int displayMinutes = 0, displaySeconds = 0;
    bool timerfalse = false;
    std::string currentAnim;
    eng::Ref<eng::GameObject> DinoDie;
    eng::Ref<eng::GameObject> GameM;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void ResetTimer();
    void ControlFontSize(eng::GUISkin& gSkin);
    void IncreaseTime();
    void TimerFalse();
    std::string GetTime() const { return text; }
    float GetTimeFloat() const { return guiTime; }
    eng::Routine Die();

    // Seconds of levels 1..15; false for any other level.
    static bool limitFor(int level, float& seconds);
    // "mm:ss" of whole seconds left, as the clock shows them (59.5 s shows 00:59).
    static std::string clockText(float seconds);

    static void Reflect(eng::ClassBuilder<TimeManager>& c);

private:
    long countedFrame_ = -1;
};
