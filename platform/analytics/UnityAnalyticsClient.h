// Stand-in for the engine's own analytics service, shaped as its static "Analytics" entry:
// CustomEvent(name) and CustomEvent(name, eventData) with numbers, texts or booleans as values.
// Logged as "analytics: UnityAnalytics custom NAME {DATA}".
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "platform/analytics/AnalyticsClient.h"

namespace platform::analytics {

enum class AnalyticsResult { Ok, NotInitialized, InvalidData };

class UnityAnalyticsClient : public eng::Singleton<UnityAnalyticsClient, AnalyticsClient> {
public:
    UnityAnalyticsClient();
    static AnalyticsResult CustomEvent(const std::string& customEventName);
    // `eventData` is an object of numbers, texts and booleans.
    static AnalyticsResult CustomEvent(const std::string& customEventName, const nlohmann::json& eventData);
    static void Reflect(eng::ClassBuilder<UnityAnalyticsClient>& c);
};

}  // namespace platform::analytics
