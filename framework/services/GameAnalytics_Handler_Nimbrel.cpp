/*
 * Passes each reported name, with or without a number, unchanged to the GameAnalytics client that
 * Start initialises; it keeps no state of its own, and Reflect registers nothing.
 */
#include "framework/services/GameAnalytics_Handler_Nimbrel.h"

#include "engine/reflect/Registry.h"
#include "platform/analytics/GameAnalyticsClient.h"

using platform::analytics::GameAnalyticsClient;

void GameAnalytics_Handler_Nimbrel::Start() { GameAnalyticsClient::Initialize(); }

void GameAnalytics_Handler_Nimbrel::TrackCustomEvent(const std::string& name) {
    GameAnalyticsClient::NewDesignEvent(name);
}

void GameAnalytics_Handler_Nimbrel::TrackCustomEvent(const std::string& name, float value) {
    GameAnalyticsClient::NewDesignEvent(name, value);
}

void GameAnalytics_Handler_Nimbrel::Reflect(eng::ClassBuilder<GameAnalytics_Handler_Nimbrel>&) {}
