// What the stand-in analytics clients share: settings on scene 0 (and so through --set) that
// say where the collector is and how delivery behaves, and the delivery itself (EventUplink:
// a queue file per service in the data folder, batches to SERVER/analytics/SERVICE).
// Every event is logged as "analytics: SERVICE KIND NAME ...", e.g.
// "analytics: GameAnalytics design Level_Failed 7".
//
// Settings:
//   server        scheme and host of the maker's collector; "" keeps events queued
//   batchSize     events per request
//   retrySeconds  frame time between a failed send and the next try
//   timeOut       seconds a send may take
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Registry.h"
#include "platform/analytics/EventUplink.h"

namespace platform::analytics {

class AnalyticsClient : public eng::Component {
public:
    UplinkSettings settings;

    EventUplink& uplink() { return uplink_; }
    // Events taken but not yet acknowledged by the collector.
    int queued() { return static_cast<int>(uplink_.queue().size()); }

    void Awake() override;
    void Update() override;

    template <class T>
    static void reflectSettings(eng::ClassBuilder<T>& c) {
        c.template property<std::string>(
            "server", [](const T& t) { return t.settings.server; },
            [](T& t, std::string v) { t.settings.server = std::move(v); });
        c.template property<int>(
            "batchSize", [](const T& t) { return t.settings.batchSize; },
            [](T& t, int v) { t.settings.batchSize = v; });
        c.template property<float>(
            "retrySeconds", [](const T& t) { return t.settings.retrySeconds; },
            [](T& t, float v) { t.settings.retrySeconds = v; });
        c.template property<float>(
            "timeOut", [](const T& t) { return t.settings.timeOut; }, [](T& t, float v) { t.settings.timeOut = v; });
        c.template property<int>(
            "queued", [](const T& t) { return const_cast<T&>(t).queued(); }, [](T&, int) {});
    }

protected:
    AnalyticsClient(std::string service, std::string displayName);

private:
    EventUplink uplink_;
};

// A number as the logs and attribute texts write it: 7, not 7.000000.
std::string numberText(double v);

}  // namespace platform::analytics
