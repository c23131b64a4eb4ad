/*
 * Forwards events to the analytics client through a static Instance that is null until a component
 * has started.
 */
#include "framework/services/UnityAnalyticsHandler_Nimbrel.h"

#include "engine/reflect/Registry.h"
#include "platform/analytics/UnityAnalyticsClient.h"

using platform::analytics::UnityAnalyticsClient;

void UnityAnalyticsHandler_Nimbrel::Start() { Instance = this; }

void UnityAnalyticsHandler_Nimbrel::OnDestroy() {
    // Another component may have taken Instance over since; its entry must survive.
    if (Instance == this) Instance = nullptr;
}

void UnityAnalyticsHandler_Nimbrel::TrackEvent(const std::string& name) { UnityAnalyticsClient::CustomEvent(name); }

void UnityAnalyticsHandler_Nimbrel::TrackEvent(const std::string& name, int levelNo) {
    // The name doubles as the parameter's key: ("page", 3) sends event "page" with page = 3.
    UnityAnalyticsClient::CustomEvent(name, {{name, levelNo}});
}

void UnityAnalyticsHandler_Nimbrel::Reflect(eng::ClassBuilder<UnityAnalyticsHandler_Nimbrel>&) {}
