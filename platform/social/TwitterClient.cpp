/*
 * Simulates login with one delayed answer that calls either the success or the failure callback,
 * whichever the settings select. Init and LogOut take effect at once, and all three do nothing
 * without an instance.
 */
#include "platform/social/TwitterClient.h"

namespace platform::social {

TwitterClient::TwitterClient() : Singleton("Twitter") {}

void TwitterClient::Init() {
    // A repeated Init returns silently, so "initialise" is logged once per client.
    if (!Instance || Instance->initialized_) return;
    Instance->initialized_ = true;
    Instance->logEvent("initialise");
}

void TwitterClient::LogIn(std::function<void(const TwitterSession&)> success,
                          std::function<void(const ApiError&)> failure) {
    TwitterClient* c = Instance;
    if (!c) return;
    c->logEvent("login");
    c->later([c, success = std::move(success), failure = std::move(failure)] {
        // Checked when the answer is due, so an Init made during the wait still counts.
        if (c->initialized_ && c->loginOutcome == "success") {
            c->sessionOpen_ = true;
            c->logEvent("login success " + c->userName);
            if (success) success({c->userName});
        } else {
            // A missing Init takes precedence over loginError, even when loginOutcome is
            // "success".
            const std::string msg = c->initialized_ ? c->loginError : "Twitter is not initialised";
            c->logEvent("login failure " + msg);
            if (failure) failure({msg});
        }
    });
}

void TwitterClient::LogOut() {
    if (!Instance) return;
    Instance->sessionOpen_ = false;
    Instance->logEvent("logout");
}

void TwitterClient::Reflect(eng::ClassBuilder<TwitterClient>& c) {
    c.field("latency", &TwitterClient::latency);
    c.field("threaded", &TwitterClient::threaded);
    c.field("loginOutcome", &TwitterClient::loginOutcome);
    c.field("userName", &TwitterClient::userName);
    c.field("loginError", &TwitterClient::loginError);
}

}  // namespace platform::social
