// How an ad network adapter takes its network's answers: the network may call on its own
// thread, so each handler only queues the adapter's method on the main thread (through the
// mediation's hop onto the dispatcher), where it may touch the mediation state. The queued
// call is dropped when the adapter is gone by then.
#pragma once
#include <functional>
#include <tuple>
#include <type_traits>

#include "engine/core/Ref.h"
#include "framework/core/AdMediation.h"

template <class T, class... Args>
std::function<void(Args...)> onMainThread(T* adapter, void (T::*handler)(Args...)) {
    eng::Ref<T> self(adapter);
    return [self, handler](Args... args) {
        AdMediation::toMainThread([self, handler, values = std::make_tuple(std::decay_t<Args>(args)...)]() {
            if (T* a = self.get()) std::apply([&](const auto&... v) { (a->*handler)(v...); }, values);
        });
    };
}
