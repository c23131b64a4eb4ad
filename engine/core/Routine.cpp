/*
 * Owns coroutine frames and supplies their waits. Each wait stores a `ready` test in the suspended
 * routine's promise, capturing its target by value so the test does not depend on the awaiter.
 */
#include "engine/core/Routine.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

// Logs the exception and lets it go no further, so it does not reach whoever resumed the routine.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Emptied so that only one Routine destroys the frame.
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    const float until = Time::time + seconds;
    h.promise().ready = [until] { return Time::time >= until; };
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    const float until = Time::unscaledTime + seconds;
    h.promise().ready = [until] { return Time::unscaledTime >= until; };
}

void NextFrame::await_suspend(Routine::Handle h) const {
    // A wait begun in frame 41 is ready from 42, never within the same frame.
    const long frame = Time::frameCount;
    h.promise().ready = [frame] { return Time::frameCount > frame; };
}

}  // namespace eng
