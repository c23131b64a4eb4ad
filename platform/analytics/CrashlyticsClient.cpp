/*
 * Turns a custom event name and its text attributes into one JSON event for the shared uplink;
 * while no client instance exists the call does nothing.
 */
#include "platform/analytics/CrashlyticsClient.h"

namespace platform::analytics {

CrashlyticsClient::CrashlyticsClient() : Singleton("crashlytics", "Crashlytics") {}

void CrashlyticsClient::LogCustom(const std::string& eventName,
                                  const std::map<std::string, std::string>& customAttributes) {
    if (!Instance) return;
    // An empty map becomes {}, so params is present in every event.
    const nlohmann::json attributes(customAttributes);
    Instance->uplink().raise({{"kind", "custom"}, {"name", eventName}, {"params", attributes}},
                             "custom " + eventName + " " + attributes.dump());
}

void CrashlyticsClient::Reflect(eng::ClassBuilder<CrashlyticsClient>& c) { reflectSettings(c); }

}  // namespace platform::analytics
