// Crashlytics adapter: a reported page becomes a custom event of that name.
#pragma once
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class CrashlyticsHandler_Nimbrel : public eng::Singleton<CrashlyticsHandler_Nimbrel> {
public:
    // The attribute an event without a level carries, as both key and value.
    static inline const std::string PlaceholderAttribute = "Reached";

    void TrackCustomEvent(const std::string& name);
    void TrackCustomEvent(const std::string& name, int levelNo);

    static void Reflect(eng::ClassBuilder<CrashlyticsHandler_Nimbrel>& c);
};
