/*
 * Passes design events to the shared uplink once Initialize has run. Both NewDesignEvent forms
 * meet in design, which checks the instance and the initialised flag before it builds the JSON and
 * the log text.
 */
#include "platform/analytics/GameAnalyticsClient.h"

#include "engine/core/Log.h"

namespace platform::analytics {

GameAnalyticsClient::GameAnalyticsClient() : Singleton("gameanalytics", "GameAnalytics") {}

void GameAnalyticsClient::Initialize() {
    // A repeated call changes nothing and logs nothing.
    if (!Instance || Instance->initialized_) return;
    Instance->initialized_ = true;
    eng::Log::info("analytics: GameAnalytics initialise");
}

bool GameAnalyticsClient::IsInitialized() { return Instance && Instance->initialized_; }

void GameAnalyticsClient::NewDesignEvent(const std::string& eventName) { design(eventName, std::nullopt); }

void GameAnalyticsClient::NewDesignEvent(const std::string& eventName, float eventValue) {
    design(eventName, eventValue);
}

void GameAnalyticsClient::design(const std::string& eventName, std::optional<float> value) {
    if (!Instance) return;
    if (!Instance->initialized_) {
        eng::Log::warning("analytics: GameAnalytics design " + eventName + " refused: not initialised");
        return;
    }
    nlohmann::json e = {{"kind", "design"}, {"name", eventName}};
    std::string text = "design " + eventName;
    // The optional keeps a value of 0 apart from no value: 0 is sent and logged as "0", while
    // without a value the key is left out.
    if (value) {
        e["value"] = *value;
        text += " " + numberText(*value);
    }
    Instance->uplink().raise(std::move(e), text);
}

void GameAnalyticsClient::Reflect(eng::ClassBuilder<GameAnalyticsClient>& c) { reflectSettings(c); }

}  // namespace platform::analytics
