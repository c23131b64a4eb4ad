/*
 * Wraps the handler so that a std::exception is logged instead of passed on, then runs it directly
 * or on a short-lived thread.
 */
#include "platform/AnswerDelivery.h"

#include <exception>
#include <thread>

#include "engine/core/Log.h"

namespace platform {

void deliverAnswer(const std::function<void()>& handler, bool onWorkerThread, const std::string& who) {
    auto guarded = [&] {
        try {
            handler();
        } catch (const std::exception& e) {
            eng::Log::error(who + " answer handler failed: " + e.what());
        }
    };
    if (!onWorkerThread) {
        guarded();
        return;
    }
    // An exception leaving a thread's function would end the program, so the guard runs inside the
    // worker. Joining at once keeps the captured references valid.
    std::thread worker(guarded);
    worker.join();
}

}  // namespace platform
