#include "platform/analytics/AnalyticsClient.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace platform::analytics {

AnalyticsClient::AnalyticsClient(std::string service, std::string displayName)
    : uplink_(std::move(service), std::move(displayName)) {}

void AnalyticsClient::Awake() {
    // A service of the whole run: it lives on scene 0 and must outlast every scene load.
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
}

void AnalyticsClient::Update() { uplink_.update(eng::Time::unscaledDeltaTime, settings); }

std::string numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace platform::analytics
