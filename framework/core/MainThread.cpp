#include "framework/core/MainThread.h"

#include <deque>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace {

// Created on first use, before any caller can queue anything.
struct Queues {
    std::deque<MainThread::CallInfo> calls;
    std::deque<MainThread::Func> functions;
    std::mutex callsLock;
    std::mutex functionsLock;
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

// Runs the head entry without holding the lock and removes it only afterwards, so an entry
// may queue more work (which this same pass then runs) without deadlock.
template <class T, class Run>
void drainQueue(std::deque<T>& queue, std::mutex& lock, Run run) {
    for (;;) {
        T head;
        {
            std::lock_guard guard(lock);
            if (queue.empty()) return;
            head = queue.front();
        }
        contained([&] { run(head); });
        std::lock_guard guard(lock);
        queue.pop_front();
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
}

void MainThread::Start() { StartCoroutine(Executer()); }

eng::Routine MainThread::Executer() {
    for (;;) {
        co_await eng::WaitForSeconds{0.01f};
        drain();
    }
}

void MainThread::Reflect(eng::ClassBuilder<MainThread>&) { eng::Registry::instance().addReset(&MainThread::clear); }
