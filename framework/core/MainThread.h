// Hands work from other threads (completion handlers of ad, social and download services) to
// the main thread. Callers queue from any thread; a routine on the main thread drains both
// queues every 0.01 s of game time: every parameterised call first, then the plain ones, each
// in the order queued and each once. Each entry is taken out of its queue under the lock and
// run outside it, so an entry may queue more work (run in the same pass) or drain the
// dispatcher itself. A queued call that throws is logged and dropped; the calls after it
// still run.
//
// Frozen time: while the time scale is 0 game time stands still and so does the routine,
// except for work queued with CallWhileFrozen (the answers of adverts watched from a paused
// screen): while such work waits, the routine drains both queues, in order, every frame.
#pragma once
#include <any>
#include <functional>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class MainThread : public eng::Component {
public:
    using Function = std::function<void(std::any)>;
    using Func = std::function<void()>;

    struct CallInfo {
        Function func;
        std::any parameter;
        void Execute() const { func(parameter); }
    };

    static void Call(Function func, std::any parameter);
    static void Call(Func func);
    // As Call(Func), for work that must not wait for frozen game time to run again.
    static void CallWhileFrozen(Func func);

    // Entries waiting in each queue (any thread).
    static size_t pendingCalls();
    static size_t pendingFunctions();
    // Runs one drain pass now; the routine calls this, tests may too (main thread only).
    static void drain();
    // Drops everything queued (registered as a statics reset).
    static void clear();

    void Start() override;
    static void Reflect(eng::ClassBuilder<MainThread>& c);

private:
    eng::Routine Executer();
};
