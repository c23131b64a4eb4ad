// An event of an advertising client library: handlers added and removed by the code that
// listens, invoked by the library on whatever thread it answers on. Handlers run without
// the lock held, so one may remove itself (or add others) while the event is being invoked.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent() : core_(std::make_shared<Core>()) {}
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    // Returns a handle for remove().
    int add(Handler handler) { return core_->add(std::move(handler)); }
    void remove(int id) { core_->remove(id); }
    void clear() {
        std::lock_guard guard(core_->lock);
        core_->handlers.clear();
    }
    size_t listenerCount() const {
        std::lock_guard guard(core_->lock);
        return core_->handlers.size();
    }
    // Each handler present when the invocation starts runs once, unless it was removed meanwhile.
    void invoke(Args... args) const {
        std::vector<std::pair<int, Handler>> snapshot;
        {
            std::lock_guard guard(core_->lock);
            snapshot = core_->handlers;
        }
        for (auto& [id, handler] : snapshot)
            if (core_->present(id)) handler(args...);
    }

private:
    template <class...>
    friend class AdListener;

    struct Core {
        std::mutex lock;
        std::vector<std::pair<int, Handler>> handlers;
        int lastId = 0;
        int add(Handler h) {
            std::lock_guard guard(lock);
            handlers.emplace_back(++lastId, std::move(h));
            return lastId;
        }
        void remove(int id) {
            std::lock_guard guard(lock);
            handlers.erase(
                std::remove_if(handlers.begin(), handlers.end(), [id](const auto& h) { return h.first == id; }),
                handlers.end());
        }
        bool present(int id) {
            std::lock_guard guard(lock);
            return std::any_of(handlers.begin(), handlers.end(), [id](const auto& h) { return h.first == id; });
        }
    };
    std::shared_ptr<Core> core_;
};

// A listener that removes itself from its event when told, when replaced or when it goes out
// of scope: adapters hold one per event they listen to, so "listen" never adds a second copy.
// It may outlive the event (an ad object released first).
template <class... Args>
class AdListener {
public:
    AdListener() = default;
    AdListener(const AdListener&) = delete;
    AdListener& operator=(const AdListener&) = delete;
    ~AdListener() { stop(); }

    void listen(AdEvent<Args...>& event, typename AdEvent<Args...>::Handler handler) {
        stop();
        core_ = event.core_;
        id_ = event.add(std::move(handler));
    }
    void stop() {
        if (auto c = core_.lock()) c->remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool listening() const { return !core_.expired() && id_ != 0; }

private:
    std::weak_ptr<typename AdEvent<Args...>::Core> core_;
    int id_ = 0;
};

}  // namespace platform::ads
