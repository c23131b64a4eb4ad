// The OneSignal push client's stand-in, shaped like the vendor's static client: log levels,
// the privacy-consent switch, the initialisation builder and the in-focus display mode. Each
// request is logged as "push: OneSignal ...", for example "push: OneSignal init APPID". The
// client keeps what it was told, so tests and tools can read its state.
#pragma once
#include <functional>
#include <string>

namespace platform::push {

class OneSignal {
public:
    enum class LOG_LEVEL { NONE, FATAL, ERROR, WARN, INFO, DEBUG, VERBOSE };
    enum class OSInFocusDisplayOption { None, InAppAlert, Notification };
    using NotificationOpened = std::function<void(const std::string& payload)>;

    class Builder {
    public:
        Builder& HandleNotificationOpened(NotificationOpened handler);
        void EndInit();

    private:
        friend class OneSignal;
        explicit Builder(std::string appId) : appId_(std::move(appId)) {}
        std::string appId_;
        NotificationOpened opened_;
    };

    static void SetLogLevel(LOG_LEVEL logLevel, LOG_LEVEL visualLevel);
    static void SetRequiresUserPrivacyConsent(bool required);
    static Builder StartInit(const std::string& appId);
    static void SetInFocusDisplaying(OSInFocusDisplayOption option);

    // What the client has been told in this run.
    static bool initialized();
    static const std::string& appId();
    static void reset();
};

}  // namespace platform::push
