/*
 * Turns the push client's calls into log lines and keeps one piece of shared state, a
 * function-local State. StartInit returns a Builder carrying the application id, and the client
 * counts as initialised once EndInit has run on that builder with a non-empty id. The log levels,
 * the consent switch and the display mode are logged but not stored.
 */
#include "platform/push/OneSignal.h"

#include "engine/core/Log.h"

namespace platform::push {

namespace {

struct State {
    bool initialized = false;
    std::string appId;
};

State& state() {
    static State s;
    return s;
}

void log(const std::string& s) { eng::Log::info("push: OneSignal " + s); }

// The enumerator's value is the index, so the names must keep the order of LOG_LEVEL: WARN is 3
// and gives "WARN".
const char* levelName(OneSignal::LOG_LEVEL l) {
    static const char* names[] = {"NONE", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "VERBOSE"};
    return names[static_cast<int>(l)];
}

const char* displayName(OneSignal::OSInFocusDisplayOption o) {
    static const char* names[] = {"None", "InAppAlert", "Notification"};
    return names[static_cast<int>(o)];
}

}  // namespace

void OneSignal::SetLogLevel(LOG_LEVEL logLevel, LOG_LEVEL visualLevel) {
    log(std::string("log level ") + levelName(logLevel) + " " + levelName(visualLevel));
}

void OneSignal::SetRequiresUserPrivacyConsent(bool required) {
    log(std::string("requires user privacy consent ") + (required ? "true" : "false"));
}

OneSignal::Builder OneSignal::StartInit(const std::string& appId) {
    log("init " + appId);
    return Builder(appId);
}

OneSignal::Builder& OneSignal::Builder::HandleNotificationOpened(NotificationOpened handler) {
    opened_ = std::move(handler);
    // Tests the member, since the handler parameter has already been moved from.
    log(std::string("notification opened handler ") + (opened_ ? "set" : "none"));
    return *this;
}

void OneSignal::Builder::EndInit() {
    if (appId_.empty()) {
        eng::Log::warning("push: OneSignal end init refused: no application id");
        return;
    }
    state().initialized = true;
    state().appId = appId_;
    log("end init");
}

void OneSignal::SetInFocusDisplaying(OSInFocusDisplayOption option) {
    log(std::string("in focus displaying ") + displayName(option));
}

bool OneSignal::initialized() { return state().initialized; }
const std::string& OneSignal::appId() { return state().appId; }
// Assigns in place, so a reference obtained from appId() stays valid and then reads "".
void OneSignal::reset() { state() = State{}; }

}  // namespace platform::push
