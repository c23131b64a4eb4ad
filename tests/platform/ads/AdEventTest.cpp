// Events of the stand-in client libraries: handlers that remove themselves or others while
// the event runs, listeners that never add a second copy, and listeners that outlive the
// ad object whose event they listened to.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/ads/AdEvent.h"

namespace {

using platform::ads::AdEvent;
using platform::ads::AdListener;

TEST(AdEventTest, AHandlerRemovedDuringTheInvocationDoesNotRun) {
    AdEvent<int> e;
    std::vector<std::string> ran;
    int second = 0;
    e.add([&](int) {
        ran.push_back("first");
        e.remove(second);
    });
    second = e.add([&](int) { ran.push_back("second"); });
    e.add([&](int v) { ran.push_back("third " + std::to_string(v)); });
    e.invoke(7);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third 7"}));
    EXPECT_EQ(e.listenerCount(), 2u);
}

TEST(AdEventTest, AListenerHoldsOneHandlerAndStopsItself) {
    AdEvent<> e;
    int calls = 0;
    AdListener<> l;
    l.listen(e, [&] { ++calls; });
    l.listen(e, [&] { calls += 10; });  // listening again replaces, never doubles
    EXPECT_EQ(e.listenerCount(), 1u);
    e.invoke();
    EXPECT_EQ(calls, 10);
    l.stop();
    e.invoke();
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(l.listening());
}

TEST(AdEventTest, AListenerMayOutliveItsEvent) {
    AdListener<> l;
    {
        auto owner = std::make_unique<AdEvent<>>();
        l.listen(*owner, [] {});
        EXPECT_TRUE(l.listening());
    }
    EXPECT_FALSE(l.listening());
    l.stop();  // the event is gone: nothing to remove, nothing to crash
}

TEST(AdEventTest, InvokedFromAnotherThread) {
    AdEvent<int> e;
    std::thread::id seen;
    e.add([&](int) { seen = std::this_thread::get_id(); });
    std::thread t([&] { e.invoke(1); });
    const std::thread::id worker = t.get_id();
    t.join();
    EXPECT_EQ(seen, worker);
}

}  // namespace
