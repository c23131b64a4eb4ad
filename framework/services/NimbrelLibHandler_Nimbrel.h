// The framework's bridge to the maker's native phone component: toasts, the loading
// indicator, yes/no dialogs (exit, update, share, rate, promo code), the exit web page,
// sharing, local notifications, installed-app checks and the processor family. The native
// side answers with messages to this object ("PluginManager"): WebViewCallback,
// AlertCallback, PromoCallback and OnShareAppNotFound. The bridge also owns the Back key's
// first and last word: it closes the exit page or a closable advert before anything under
// them sees the press, and, at the game's first scene (PluginManager.NextScene), opens the
// exit page (online) or the exit question (offline) when no screen of the game took it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Singleton.h"
#include "framework/services/NativeDialogType.h"
#include "framework/services/NativeShare.h"

namespace eng {
template <class T>
class ClassBuilder;
}
namespace platform {
class AndroidJavaObject;
}

class NimbrelLibHandler_Nimbrel : public eng::Singleton<NimbrelLibHandler_Nimbrel> {
public:
    static inline const std::string NativeClassName = "com.nimbrel.nativefunctionalities.MainActivity";
    // The store's public address for app pages, used in the link the share chooser gets.
    static inline const std::string StoreWebAddress = "https://play.google.com";

    // Empty until the bridge has started (or when the native class is missing).
    std::shared_ptr<platform::AndroidJavaObject> nativeFunctionalities;

    void CreateNotificationChannel(const std::string& channel_name, const std::string& channel_description,
                                   const std::string& channel_id);
    bool IsGameAlreadyInstalled(const std::string& packageName);
    void ShowToast(const std::string& msg);
    void ShowLoading();
    void DismissLoading();
    void NativeSharing(NativeShare nativeShare);
    void LoadWebView();
    void ShowWebView();
    void HideWebView();
    void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                         NativeDialogType type);
    void ShowAlertPromoCode(NativeDialogType type);
    void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                            NativeDialogType type);
    void HideIcon(int32_t HideDelayTime, int32_t UnHideDelaytime);
    void UnHideIcon();
    void SetLocalNotification(int32_t id, int64_t timeInMilliSeconds, const std::string& message);
    void CancelNotification(int32_t id);
    // "ARM", "X86" or other text: the first three characters of "os.arch", upper-cased;
    // none when the property is missing or shorter than three characters.
    std::optional<std::string> GetArchitecture();

    // Native callbacks.
    void WebViewCallback(const std::string& action);
    void AlertCallback(const std::string& eventName);
    void PromoCallback(const std::string& promocode);
    void OnShareAppNotFound(const std::string& pkg);

    NativeDialogType nativeDialogType() const { return nativeDialogType_; }
    bool isWebViewShown() const { return isWebViewShown_; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // The Back key must reach the exit page and the adverts that hold the game.
    bool runsWhilePaused() const override { return true; }
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    static void Reflect(eng::ClassBuilder<NimbrelLibHandler_Nimbrel>& c);

private:
    template <class... A>
    void callNative(const std::string& method, const A&... args);
    bool closeOverlay();
    void openExit();
    static bool atRoot();
    static bool online();
    static void saveLocalData();

    bool isWebViewShown_ = false;
    // "Update" opened the store; the next pause and resume are the player's visit there.
    bool updateStoreOpened_ = false;
    bool leftForStore_ = false;
    NativeDialogType nativeDialogType_ = NativeDialogType::NONE;
};
