#include "framework/core/MainThread.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace {

// Created on first use, before any caller can queue anything.
struct Queues {
    std::deque<MainThread::CallInfo> calls;
    std::deque<MainThread::Func> functions;
    std::mutex callsLock;
    std::mutex functionsLock;
    std::atomic<int> frozenWork{0};  // CallWhileFrozen entries not yet run
};

Queues& queues() {
    static Queues q;
    return q;
}

template <class F>
void contained(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        eng::Log::error(std::string("MainThread: a queued call failed: ") + e.what());
    } catch (...) {
        eng::Log::error("MainThread: a queued call failed");
    }
}

// Takes the head entry out under the lock and runs it without the lock, until the queue is
// empty: an entry may queue more work (which this same pass then runs) without deadlock, and
// a nested drain simply takes the entries that follow.
template <class T, class Run>
void drainQueue(std::deque<T>& queue, std::mutex& lock, Run run) {
    for (;;) {
        T head;
        {
            std::lock_guard guard(lock);
            if (queue.empty()) return;
            head = std::move(queue.front());
            queue.pop_front();
        }
        contained([&] { run(head); });
    }
}

}  // namespace

void MainThread::Call(Function func, std::any parameter) {
    Queues& q = queues();
    std::lock_guard guard(q.callsLock);
    q.calls.push_back(CallInfo{std::move(func), std::move(parameter)});
}

void MainThread::Call(Func func) {
    Queues& q = queues();
    std::lock_guard guard(q.functionsLock);
    q.functions.push_back(std::move(func));
}

void MainThread::CallWhileFrozen(Func func) {
    Queues& q = queues();
    ++q.frozenWork;
    Call([func = std::move(func)] {
        --queues().frozenWork;
        if (func) func();
    });
}

size_t MainThread::pendingCalls() {
    Queues& q = queues();
    std::lock_guard guard(q.callsLock);
    return q.calls.size();
}

size_t MainThread::pendingFunctions() {
    Queues& q = queues();
    std::lock_guard guard(q.functionsLock);
    return q.functions.size();
}

void MainThread::drain() {
    Queues& q = queues();
    drainQueue(q.calls, q.callsLock, [](const CallInfo& c) {
        if (c.func) c.Execute();
    });
    drainQueue(q.functions, q.functionsLock, [](const Func& f) {
        if (f) f();
    });
}

void MainThread::clear() {
    Queues& q = queues();
    {
        std::lock_guard guard(q.callsLock);
        q.calls.clear();
    }
    std::lock_guard guard(q.functionsLock);
    q.functions.clear();
    q.frozenWork = 0;
}

void MainThread::Start() { StartCoroutine(Executer()); }

eng::Routine MainThread::Executer() {
    for (;;) {
        const float due = eng::Time::time + 0.01f;
        co_await eng::WaitUntil{
            [due] { return eng::Time::time >= due || (eng::Time::timeScale == 0 && queues().frozenWork > 0); }};
        drain();
    }
}

void MainThread::Reflect(eng::ClassBuilder<MainThread>&) { eng::Registry::instance().addReset(&MainThread::clear); }
