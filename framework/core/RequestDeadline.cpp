/*
 * Builds a condition that ends on a missing or finished request; time is added after the test, so
 * the first check sees 0.
 */
#include "framework/core/RequestDeadline.h"

#include "engine/core/Time.h"

eng::WaitUntil RequestDeadline::wait(std::shared_ptr<eng::WebRequest> request, float limit) {
    return eng::WaitUntil{[request, limit, waited = 0.0f]() mutable {
        if (!request || request->isDone()) return true;
        if (waited > limit) {
            request->abort();
            return true;
        }
        waited += eng::Time::unscaledDeltaTime;
        return false;
    }};
}
