#include "framework/core/InternetHandler.h"

#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registry.h"

eng::RoutineHandle InternetHandler::CheckInternetConnection(std::function<void(bool)> action) {
    return StartCoroutine(check(std::move(action)));
}

eng::Routine InternetHandler::check(std::function<void(bool)> action) {
    // The answer is a status and a few bytes at most; anything longer is not the probe's target.
    auto request = eng::WebRequest::get(probeURL, eng::WebRequestOptions{0, kProbeBytes});
    // The first test is made in the frame that sends the request.
    while (!request->isDone()) {
        if (timer_ > timeOut_) {
            failed_ = true;
            break;
        }
        timer_ += eng::Time::deltaTime;
        co_await eng::NextFrame{};
    }
    const bool connected = request->isDone() && !request->isError() && !failed_;
    if (action) action(connected);
    if (failed_) request->abort();
}

void InternetHandler::Reflect(eng::ClassBuilder<InternetHandler>& c) {
    c.field("probeURL", &InternetHandler::probeURL);
    c.field("timeOut", &InternetHandler::timeOut_);
    c.field("timer", &InternetHandler::timer_);
    c.field("failed", &InternetHandler::failed_);
}
