// Stand-in for the Crashlytics client's custom-event log (its Answers entry): LogCustom(name,
// attributes) with text attributes. Logged as "analytics: Crashlytics custom NAME {ATTRS}".
#pragma once
#include <map>
#include <string>

#include "engine/core/Singleton.h"
#include "platform/analytics/AnalyticsClient.h"

namespace platform::analytics {

class CrashlyticsClient : public eng::Singleton<CrashlyticsClient, AnalyticsClient> {
public:
    CrashlyticsClient();
    static void LogCustom(const std::string& eventName, const std::map<std::string, std::string>& customAttributes);
    static void Reflect(eng::ClassBuilder<CrashlyticsClient>& c);
};

}  // namespace platform::analytics
