// Stand-in for the GameAnalytics client: Initialize() once, then design events by id, with or
// without a value. Events before Initialize are refused, as the real client refuses them.
// Logged as "analytics: GameAnalytics design ID" or "... design ID VALUE".
#pragma once
#include <optional>
#include <string>

#include "engine/core/Singleton.h"
#include "platform/analytics/AnalyticsClient.h"

namespace platform::analytics {

class GameAnalyticsClient : public eng::Singleton<GameAnalyticsClient, AnalyticsClient> {
public:
    GameAnalyticsClient();
    static void Initialize();
    static bool IsInitialized();
    static void NewDesignEvent(const std::string& eventName);
    static void NewDesignEvent(const std::string& eventName, float eventValue);
    static void Reflect(eng::ClassBuilder<GameAnalyticsClient>& c);

private:
    static void design(const std::string& eventName, std::optional<float> value);
    bool initialized_ = false;
};

}  // namespace platform::analytics
