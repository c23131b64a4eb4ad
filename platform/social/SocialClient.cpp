/*
 * Holds each answer in pending_ until its latency has passed, then runs it through deliver();
 * Update advances the wait, so a subclass overriding it must call this one.
 */
#include "platform/social/SocialClient.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/AnswerDelivery.h"

namespace platform::social {

void SocialClient::Awake() {
    // Only a root object is kept across scene loads; a child stays with its parent.
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
}

// Waiting answers hold raw pointers to this client, so they must not outlive it.
void SocialClient::OnDestroy() { pending_.clear(); }

void SocialClient::logEvent(const std::string& text) const { eng::Log::info("social: " + service_ + " " + text); }

void SocialClient::later(std::function<void()> answer) {
    pending_.add(latency, [this, answer = std::move(answer)] { deliver(answer); });
}

void SocialClient::deliver(const std::function<void()>& fn) const {
    platform::deliverAnswer(fn, threaded, "social: " + service_);
}

void SocialClient::Update() { pending_.advance(eng::Time::unscaledDeltaTime); }

}  // namespace platform::social
