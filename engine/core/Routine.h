// Timed routines as C++20 coroutines. A routine runs at once up to its first co_await, and the
// frame loop resumes it on the main thread after Update once its wait is over:
//   co_await WaitForSeconds{2.5f};   // scaled game time
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return request->isDone(); }};
//   co_await otherRoutineHandle;    // a RoutineHandle from StartCoroutine
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace eng {

struct RoutineState {
    bool done = false;
    bool cancelled = false;
};
using RoutineHandle = std::shared_ptr<RoutineState>;

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // resume condition of the current wait; empty = resume now
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool done() const { return !handle_ || handle_.done(); }

private:
    Handle handle_ = nullptr;
};

// Base for awaiters: suspends and stores a readiness test in the promise.
struct RoutineWait {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct WaitForSeconds : RoutineWait {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitForSecondsRealtime : RoutineWait {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct NextFrame : RoutineWait {
    void await_suspend(Routine::Handle h) const;
};

struct WaitUntil : RoutineWait {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) const { h.promise().ready = condition; }
};

struct RoutineAwaiter : RoutineWait {
    RoutineHandle other;
    void await_suspend(Routine::Handle h) const {
        RoutineHandle o = other;
        h.promise().ready = [o] { return !o || o->done || o->cancelled; };
    }
};
inline RoutineAwaiter operator co_await(RoutineHandle h) { return RoutineAwaiter{{}, std::move(h)}; }

}  // namespace eng
