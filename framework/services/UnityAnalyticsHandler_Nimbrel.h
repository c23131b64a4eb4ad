// Adapter for the engine's analytics service: a reported page becomes a custom event.
// Unlike the other adapters it takes its Instance when it starts, not when it is created.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class UnityAnalyticsHandler_Nimbrel : public eng::Component {
public:
    static inline UnityAnalyticsHandler_Nimbrel* Instance = nullptr;

    void TrackEvent(const std::string& name);
    void TrackEvent(const std::string& name, int levelNo);

    void Start() override;
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<UnityAnalyticsHandler_Nimbrel>& c);
};
