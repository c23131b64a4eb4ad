#include "platform/social/SocialClient.h"

#include <algorithm>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace platform::social {

void SocialClient::Awake() {
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
}

void SocialClient::OnDestroy() { pending_.clear(); }

void SocialClient::logEvent(const std::string& text) const { eng::Log::info("social: " + service_ + " " + text); }

void SocialClient::later(std::function<void()> answer) {
    pending_.push_back({clock_ + std::max(0.0f, latency), std::move(answer)});
}

void SocialClient::deliver(const std::function<void()>& fn) const {
    auto guarded = [this, &fn] {
        try {
            fn();
        } catch (const std::exception& e) {
            eng::Log::error("social: " + service_ + " answer handler failed: " + e.what());
        }
    };
    if (!threaded) {
        guarded();
        return;
    }
    std::thread worker(guarded);
    worker.join();
}

void SocialClient::Update() {
    clock_ += eng::Time::unscaledDeltaTime;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= clock_) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) deliver(p.answer);
}

}  // namespace platform::social
