/*
 * Sends a page as a custom event with a single attribute: the placeholder pair, or with a level
 * the page name as key, so "Level_Failed" at 3 carries "Level_Failed" = "3".
 */
#include "framework/services/CrashlyticsHandler_Nimbrel.h"

#include "engine/reflect/Registry.h"
#include "platform/analytics/CrashlyticsClient.h"

using platform::analytics::CrashlyticsClient;

void CrashlyticsHandler_Nimbrel::TrackCustomEvent(const std::string& name) {
    CrashlyticsClient::LogCustom(name, {{PlaceholderAttribute, PlaceholderAttribute}});
}

void CrashlyticsHandler_Nimbrel::TrackCustomEvent(const std::string& name, int levelNo) {
    CrashlyticsClient::LogCustom(name, {{name, std::to_string(levelNo)}});
}

void CrashlyticsHandler_Nimbrel::Reflect(eng::ClassBuilder<CrashlyticsHandler_Nimbrel>&) {}
