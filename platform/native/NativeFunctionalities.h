// Stand-in for the maker's native phone component ("com.nimbrel.nativefunctionalities.
// MainActivity"). While this component lives, that class exists on the device: the bridge's
// calls arrive by method name and are logged as "native: METHOD(arg1, ...)". It behaves as the
// phone would: toasts for two seconds (one after another), the loading indicator, two-button
// dialogs (with a text field for the promo code), the exit page loaded from its address and
// shown over the game, sharing to apps that are "installed" (others answer
// OnShareAppNotFound), installed-app checks, the processor family, and local notifications
// kept in a file in the data folder. Answers go as messages to the receiver object named at
// "Initilize", on the main thread, in the frame after the player gave them. In a window the
// player clicks the buttons and types the promo code; the automation command "native" answers
// a dialog as a player would, because this component sits on the receiver object and sees
// the answer arrive.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/net/WebRequest.h"
#include "platform/native/JavaValue.h"
#include "platform/native/NativeOverlay.h"
#include "platform/native/NotificationStore.h"

namespace eng {
template <class T>
class ClassBuilder;
}

namespace platform {

class NativeFunctionalities : public eng::Singleton<NativeFunctionalities> {
public:
    static inline const std::string ClassName = "com.nimbrel.nativefunctionalities.MainActivity";

    // Settings.
    std::string osArch;                                           // "os.arch"; empty = the machine's own
    std::vector<std::string> installedApps;                       // packages that count as installed
    float toastSeconds = 2;                                       // how long each toast stays, in real seconds
    float pageTimeOut = 10;                                       // longest wait for the exit page to load
    std::string notificationsFile = "native_notifications.json";  // in the data folder

    // What is on screen, for tests and tools.
    std::string currentToast() const { return toasts_.empty() ? std::string() : toasts_.front(); }
    bool loadingShown() const { return loading_; }
    bool dialogShown() const { return dialog_.has_value(); }
    std::string dialogMessage() const { return dialog_ ? dialog_->message : std::string(); }
    bool pageShown() const { return pageShown_; }
    bool pageLoaded() const { return pageLoaded_; }
    const std::string& receiver() const { return receiver_; }
    const NativeOverlay& overlay() const { return overlay_; }

    // The player's answers, as pressing the dialog's or the page's buttons would give them.
    void pressDialogButton(bool yes);
    void typeInField(const std::string& text);
    void pressPageAction(const std::string& action);

    // A call from the bridge, by method name.
    JavaValue call(const std::string& method, const JavaArgs& args);

    void Awake() override;
    void Update() override;
    // The dialog and the exit page hold the game while they show; their own clock is real time.
    bool runsWhilePaused() const override { return true; }
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<NativeFunctionalities>& c);

private:
    struct Dialog {
        std::string title, message, yes, no;
        bool textField = false;
        std::string text;
    };
    struct PageAction {
        std::string label, action;
    };

    // Callback messages to the receiver, sent in the next frame.
    void answer(const std::string& method, const std::string& payload);
    void deliverAnswers();
    void updateToasts();
    void updatePage();
    void handlePlayerInput();
    void showDialog(Dialog d);
    void closeDialog();
    void showPage();
    void holdGame();
    void parsePage(const std::string& html);
    // Notifications and channels, kept in the data folder as a phone keeps them.
    void saveNotification(int32_t id, int64_t delayMs, const JavaArgs& args);
    void cancelNotification(int32_t id);
    void addChannel(const std::string& name, const std::string& description, const std::string& id);
    void fireDueNotifications();

    // Message handlers: the answer reached the receiver, so the dialog is over.
    void AlertCallback(std::string answer);
    void PromoCallback(std::string code);

    std::string receiver_ = "PluginManager";
    std::deque<std::string> toasts_;
    float toastShownFor_ = 0;
    bool loading_ = false;
    std::optional<Dialog> dialog_;
    std::string pageAddress_;
    std::shared_ptr<eng::WebRequest> pageRequest_;
    float pageWaited_ = 0;
    bool pageLoaded_ = false;
    bool pageShown_ = false;
    std::string pageTitle_;
    std::vector<PageAction> pageActions_;
    bool iconHidden_ = false;
    std::vector<std::pair<std::string, std::string>> outbox_;
    float notificationCheck_ = 0;
    NotificationStore store_;
    NativeOverlay overlay_;
};

}  // namespace platform
