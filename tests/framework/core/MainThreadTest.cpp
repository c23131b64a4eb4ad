// The main-thread dispatcher: work queued from other threads runs on the main thread, in
// order, once, parameterised calls first, with failures contained.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/core/MainThread.h"
#include "support/EngineFixture.h"

namespace {

// Checks the order, the thread and the moment at which MainThread runs queued work. The fixture
// puts the dispatcher on an object and lets its drain routine start; each test then queues
// closures that write their names into one list, and compares the list after some frames or a
// direct drain(). Calls with a parameter and plain functions wait in separate queues, which is why
// the expected order often differs from the order of queueing.
class MainThreadTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mainThread = std::this_thread::get_id();
        world().createObject("PluginManager")->AddComponent<MainThread>();
        step();  // the drain routine starts with the object
    }
    // The lock covers the case where a closure wrongly runs on a worker thread; offMain then stays
    // set for the rest of the test.
    void record(const std::string& what) {
        std::lock_guard lock(mutex);
        ran.push_back(what);
        if (std::this_thread::get_id() != mainThread) offMain = true;
    }
    std::thread::id mainThread;
    std::mutex mutex;
    std::vector<std::string> ran;
    bool offMain = false;
};

TEST_F(MainThreadTest, CallsFromABackgroundThreadRunOnTheMainThreadInOrderOnce) {
    std::thread worker([this] {
        for (const char* n : {"a", "b", "c"}) MainThread::Call([this, n] { record(n); });
    });
    // Joining first makes sure that all three calls are queued, and that the list can be read
    // without the lock.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the drain";
    step(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(offMain);
    // Ten more frames would show an entry that stayed in the queue and ran twice.
    step(10);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(MainThreadTest, ManyThreadsQueueingWhileTheMainThreadDrainsLoseNothing) {
    std::atomic<int> count{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&count, &finished] {
            for (int i = 0; i < 200; ++i) {
                MainThread::Call([&count] { ++count; });
                MainThread::Call([&count](std::any p) { count += std::any_cast<int>(p); }, std::any(1));
            }
            ++finished;
        });
    // Steps frames while the workers are still queueing, so that draining and adding overlap. The
    // bound ends the loop even if a worker never finishes.
    for (int i = 0; i < 100000 && finished < 8; ++i) step();
    for (auto& w : workers) w.join();
    // Entries queued after the last step of the loop are still waiting; these frames run them.
    step(2);
    // 8 threads times 200 rounds times 2 calls, each adding 1, makes 3200.
    EXPECT_EQ(count.load(), 3200);
}

TEST_F(MainThreadTest, WorkQueuedWhileDrainingRunsInTheSamePass) {
    MainThread::Call([this] {
        record("outer");
        MainThread::Call([this] { record("inner"); });
    });
    MainThread::Call(
        [this](std::any) {
            record("call");
            MainThread::Call([this](std::any p) { record(std::any_cast<std::string>(p)); }, std::string("nested call"));
        },
        {});
    // The pass runs "call" first, and the call it queues still goes ahead of the plain functions;
    // then "outer" runs, and "inner", queued by it, ends the same pass.
    MainThread::drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"call", "nested call", "outer", "inner"}));
}

TEST_F(MainThreadTest, ParameterisedCallsRunBeforePlainOnesOfTheSamePass) {
    MainThread::Call([this] { record("plain 1"); });
    MainThread::Call([this](std::any p) { record(std::any_cast<std::string>(p)); }, std::string("param 1"));
    MainThread::Call([this] { record("plain 2"); });
    MainThread::Call([this](std::any p) { record(p.has_value() ? "?" : "param 2 (no parameter)"); }, {});
    step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"param 1", "param 2 (no parameter)", "plain 1", "plain 2"}));
}

TEST_F(MainThreadTest, AFailingCallIsContainedAndTheLaterOnesStillRun) {
    MainThread::Call([this] { record("before"); });
    MainThread::Call([] { throw std::runtime_error("ad service went away"); });
    // The cast throws std::bad_any_cast, so one failure comes from each of the two queues.
    MainThread::Call([](std::any p) { (void)std::any_cast<int>(p); }, std::string("wrong kind"));
    MainThread::Call([this] { record("after"); });
    // Taken after queueing, so that only lines logged by the drain are searched; the search starts
    // one past this count.
    const size_t logBefore = eng::Log::lineCount();
    step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(MainThread::pendingCalls() + MainThread::pendingFunctions(), 0u);
    int failures = 0;
    for (const auto& l : eng::Log::since(logBefore + 1))
        failures += l.text.find("a queued call failed") != std::string::npos;
    EXPECT_EQ(failures, 2);
}

TEST_F(MainThreadTest, NothingRunsWhileGameTimeIsStopped) {
    MainThread::Call([this] { record("late"); });
    eng::Time::timeScale = 0;
    step(30);
    EXPECT_TRUE(ran.empty());
    eng::Time::timeScale = 1;
    step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"late"}));
}

TEST_F(MainThreadTest, ACallThatDrainsTheDispatcherItselfRunsEveryEntryOnceInOrder) {
    MainThread::Call([this](std::any) { record("param"); }, {});
    MainThread::Call([this] {
        record("drains");
        // The inner drain empties the queue, so "next" and "last" run before this function goes
        // on, and the outer pass finds nothing left to repeat.
        MainThread::drain();  // as an advert answer handled while the game is frozen does
        record("after its drain");
    });
    MainThread::Call([this] { record("next"); });
    MainThread::Call([this] { record("last"); });
    MainThread::drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"param", "drains", "next", "last", "after its drain"}));
    EXPECT_EQ(MainThread::pendingCalls() + MainThread::pendingFunctions(), 0u);
}

TEST_F(MainThreadTest, WorkThatMayNotWaitRunsWhileGameTimeIsStopped) {
    eng::Time::timeScale = 0;
    // Lets frames pass with time stopped before queueing, so the answer has to come from a
    // dispatcher that is already frozen.
    step(2);
    MainThread::Call([this] { record("plain, queued first"); });
    MainThread::CallWhileFrozen([this] { record("advert answer"); });
    step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"plain, queued first", "advert answer"}))
        << "the whole queue, in order, on the next frame";
    // The earlier frozen call must not leave the dispatcher open: plain work queued after it waits
    // again.
    MainThread::Call([this] { record("plain alone"); });
    step(30);
    EXPECT_EQ(ran.size(), 2u) << "plain work alone still waits for time to run";
    eng::Time::timeScale = 1;
    step(2);
    EXPECT_EQ(ran.back(), "plain alone");
}

TEST_F(MainThreadTest, ResettingTheStaticsDropsQueuedWork) {
    MainThread::Call([this] { record("dropped"); });
    restart();
    // With a new dispatcher running, an empty list shows that the entry was dropped and not merely
    // left without anyone to run it.
    world().createObject("PluginManager")->AddComponent<MainThread>();
    step(3);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
