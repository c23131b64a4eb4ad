// GameAnalytics adapter: a reported page becomes a design event with the page as its id.
// The GameAnalytics client is initialised when this adapter starts.
#pragma once
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class GameAnalytics_Handler_Nimbrel : public eng::Singleton<GameAnalytics_Handler_Nimbrel> {
public:
    void TrackCustomEvent(const std::string& name);
    void TrackCustomEvent(const std::string& name, float value);

    void Start() override;
    static void Reflect(eng::ClassBuilder<GameAnalytics_Handler_Nimbrel>& c);
};
