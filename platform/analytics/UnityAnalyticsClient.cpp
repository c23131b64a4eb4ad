/*
 * Checks custom events, queues the valid ones on the shared uplink and reports the outcome to the
 * caller.
 */
#include "platform/analytics/UnityAnalyticsClient.h"

namespace platform::analytics {

UnityAnalyticsClient::UnityAnalyticsClient() : Singleton("unity", "UnityAnalytics") {}

AnalyticsResult UnityAnalyticsClient::CustomEvent(const std::string& customEventName) {
    // An empty object, not null, because the other overload refuses data that is not an object.
    return CustomEvent(customEventName, nlohmann::json::object());
}

AnalyticsResult UnityAnalyticsClient::CustomEvent(const std::string& customEventName, const nlohmann::json& eventData) {
    // The instance is checked first, so an invalid event without an instance gives NotInitialized,
    // not InvalidData.
    if (!Instance) return AnalyticsResult::NotInitialized;
    if (customEventName.empty() || !eventData.is_object()) return AnalyticsResult::InvalidData;
    Instance->uplink().raise({{"kind", "custom"}, {"name", customEventName}, {"params", eventData}},
                             "custom " + customEventName + " " + eventData.dump());
    return AnalyticsResult::Ok;
}

void UnityAnalyticsClient::Reflect(eng::ClassBuilder<UnityAnalyticsClient>& c) { reflectSettings(c); }

}  // namespace platform::analytics
