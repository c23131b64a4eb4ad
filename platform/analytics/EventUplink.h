// Delivery of one analytics service's events, as the client libraries do it: every event is
// first put in the service's queue file, then sent in batches of JSON lines with
// POST SERVER/analytics/SERVICE. A batch leaves the queue only when the collector answered
// 200; after a failure (offline, refused, an error status, no answer in `timeOut`) the
// batch stays and is sent again `retrySeconds` of frame time later. One batch is in flight
// at a time, so events arrive in the order they were raised.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/EventQueue.h"

namespace eng {
class WebRequest;
}

namespace platform::analytics {

struct UplinkSettings {
    std::string server;  // scheme and host of the collector; "" keeps every event queued
    int batchSize = 50;
    float retrySeconds = 5;
    float timeOut = 10;
};

class EventUplink {
public:
    // `service` names the queue file and the collector path ("crashlytics", ...).
    EventUplink(std::string service, std::string displayName);
    ~EventUplink();

    // Queues the event (with the time it was raised) and logs "analytics: NAME logText".
    void raise(nlohmann::json event, const std::string& logText);
    // Sends when due; call once per frame with the frame's unscaled time.
    void update(float dt, const UplinkSettings& settings);

    const std::string& service() const { return service_; }
    EventQueue& queue();
    bool sending() const { return inFlight_ != nullptr; }

private:
    std::string service_, displayName_;
    std::unique_ptr<EventQueue> queue_;
    std::shared_ptr<eng::WebRequest> inFlight_;
    size_t inFlightCount_ = 0;
    double clock_ = 0, nextTry_ = 0;
};

}  // namespace platform::analytics
