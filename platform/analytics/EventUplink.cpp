/*
 * Stamps and queues raised events, then sends them in batches from the per-frame update. An update
 * first settles a finished request, by confirming its events or setting a retry time, and only
 * then considers a new one. The queue, the request and the count of events in it must stay in
 * step, since the count alone tells which events to confirm.
 */
#include "platform/analytics/EventUplink.h"

#include <chrono>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"

namespace platform::analytics {

EventUplink::EventUplink(std::string service, std::string displayName)
    : service_(std::move(service)), displayName_(std::move(displayName)) {}

EventUplink::~EventUplink() {
    if (inFlight_) inFlight_->abort();
}

EventQueue& EventUplink::queue() {
    // Opened on first use, so the data folder is the one the run settled on.
    if (!queue_)
        queue_ =
            std::make_unique<EventQueue>(eng::Application::persistentDataPath() + "/analytics-" + service_ + ".jsonl");
    return *queue_;
}

void EventUplink::raise(nlohmann::json event, const std::string& logText) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    event["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    eng::Log::info("analytics: " + displayName_ + " " + logText);
    queue().append(std::move(event));
}

void EventUplink::update(float dt, const UplinkSettings& settings) {
    clock_ += dt;
    if (inFlight_) {
        if (!inFlight_->isDone()) return;
        // Moving the pointer out empties inFlight_, so after a success the next batch can leave in
        // this same update.
        const std::shared_ptr<eng::WebRequest> done = std::move(inFlight_);
        if (!done->isError() && done->status() == 200) {
            queue().confirm(inFlightCount_);
            eng::Log::info("analytics: " + displayName_ + " sent " + std::to_string(inFlightCount_));
        } else {
            // A failure at clock 12 with retrySeconds 5 holds sending back until clock 17.
            nextTry_ = clock_ + settings.retrySeconds;
            eng::Log::info("analytics: " + displayName_ + " send failed (" + done->error() + "); " +
                           std::to_string(queue().size()) + " kept");
        }
        inFlightCount_ = 0;
    }
    if (settings.server.empty() || clock_ < nextTry_ || queue().size() == 0) return;
    size_t count = 0;
    // A batchSize of 0 or less is raised to 1; a negative number cast to size_t would become a
    // huge limit.
    std::string body = queue().batch(static_cast<size_t>(std::max(1, settings.batchSize)), &count);
    eng::WebRequestOptions options;
    options.timeoutSeconds = settings.timeOut;
    options.maxBytes = 64 * 1024;
    inFlight_ = eng::WebRequest::post(settings.server + "/analytics/" + service_, std::move(body),
                                      "application/x-ndjson", options);
    // Events raised during the send join behind these, so the oldest count events are still the
    // ones sent when the reply comes.
    inFlightCount_ = count;
}

}  // namespace platform::analytics
