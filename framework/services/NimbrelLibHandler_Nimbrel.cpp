/*
 * Passes the game's requests to an Android Java object and turns the string messages that come
 * back into game actions. Start creates the object, and calls on it run through callNative or a
 * null check, so without it they do nothing. A dialog works in two halves: the opener stores its
 * NativeDialogType, and AlertCallback later reads it to decide what yes or no means. Back is
 * handled twice a frame, in Update for overlays and in LateUpdate for leaving the game, and
 * consuming the key keeps one press from doing both. Two flags follow an update through the store
 * visit.
 */
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/HandlerCalls.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "platform/ads/AdOverlay.h"
#include "platform/native/AndroidJavaClass.h"
#include "platform/native/AndroidJavaObject.h"

using eng::Application;
using eng::Log;

// The object has to exist before the calls below, since callNative drops whatever is sent while it
// is empty.
void NimbrelLibHandler_Nimbrel::Start() {
    nativeFunctionalities = platform::AndroidJavaObject::create(NativeClassName);
    if (!nativeFunctionalities)
        Log::error("NimbrelLib: the native component " + NativeClassName + " is missing; native calls are skipped");
    callNative("Initilize", std::string("PluginManager"));
    // The id given here is the one SetLocalNotification passes with each notification, so the two
    // strings must stay equal.
    CreateNotificationChannel("channel name", "channel_description", "channel_id");
    HandlerCalls::call("LocalNotificationHandler_Nimbrel", "CancelNotifications");
}

// The arguments are deduced as they are written, so a bare literal would arrive as a char array.
// That is why callers wrap literal arguments in std::string.
template <class... A>
void NimbrelLibHandler_Nimbrel::callNative(const std::string& method, const A&... args) {
    if (nativeFunctionalities) nativeFunctionalities->Call(method, args...);
}

bool NimbrelLibHandler_Nimbrel::online() {
    return PluginManager::Instance && PluginManager::Instance->isInternetAvailable;
}

// Does nothing until the game data is loaded, so an early quit does not write an empty record over
// the stored one.
void NimbrelLibHandler_Nimbrel::saveLocalData() {
    GameDataHandler* h = GameDataHandler::Instance;
    if (h && h->GameData) h->SetLocalData(GameConstants_Nimbrel::LocalGameDataPath(), *h->GameData);
}

// ---------------------------------------------------------------- native calls

void NimbrelLibHandler_Nimbrel::CreateNotificationChannel(const std::string& channel_name,
                                                          const std::string& channel_description,
                                                          const std::string& channel_id) {
    callNative("createNotificationChannel", channel_name, channel_description, channel_id);
}

// False also when the native object is missing, so a caller cannot tell "not installed" from
// "could not ask".
bool NimbrelLibHandler_Nimbrel::IsGameAlreadyInstalled(const std::string& packageName) {
    return nativeFunctionalities && nativeFunctionalities->Call<bool>("isAppInstalled", packageName);
}

void NimbrelLibHandler_Nimbrel::ShowToast(const std::string& msg) { callNative("showMessage", msg); }

void NimbrelLibHandler_Nimbrel::ShowLoading() {
    callNative("showLoading", std::string("Loading"), std::string("Wait"));
}

void NimbrelLibHandler_Nimbrel::DismissLoading() { callNative("dismissLoading"); }

void NimbrelLibHandler_Nimbrel::NativeSharing(NativeShare nativeShare) {
    if (!online()) {
        ShowToast("Internet Not Available");
        return;
    }
    const ServerDataHandler* data = ServerDataHandler::Instance;
    const BaseData* config = data && data->BaseData ? data->BaseData.get() : nullptr;
    // The struct keyword is needed because BaseData has a member with the same name as this type,
    // and the member hides it.
    const struct BaseData::Share* share = config ? &config->Share : nullptr;
    // Stands in for the share text while no server configuration is loaded, so the share still
    // goes out, only without text.
    const std::string none;
    switch (nativeShare) {
        case NativeShare::FACEBOOK:
        // Instagram has no text of its own here and goes out with the Facebook one; only the
        // package differs.
        case NativeShare::INSTAGRAM:
            callNative("nativeShare", NativeSharePackage(nativeShare), share ? share->FacebookShare : none);
            break;
        case NativeShare::TWITTER:
            callNative("nativeShare", NativeSharePackage(nativeShare), share ? share->TwitterShare : none);
            break;
        case NativeShare::WHATSAPP:
            callNative("nativeShare", NativeSharePackage(nativeShare), share ? share->WhatsAppShare : none);
            break;
        case NativeShare::COMMON:
            // No package is named for the chooser. It gets a store link built from this game's own
            // identifier instead of a configured text.
            callNative("nativeIntentShare", StoreWebAddress + "/store/apps/details?id=" + Application::identifier);
            break;
    }
}

// Hands over the link for the game's orientation and the name of the object that receives the
// answers. Without a PluginManager the landscape link is used. The shown flag is left to
// ShowWebView.
void NimbrelLibHandler_Nimbrel::LoadWebView() {
    const ServerDataHandler* data = ServerDataHandler::Instance;
    if (!data || !data->CommonData) return;
    const bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
    const auto& page = data->CommonData->ExitPage;
    callNative("showWebView", portrait ? page.Portrait_Link : page.Landscape_Link, std::string("PluginManager"));
}

void NimbrelLibHandler_Nimbrel::ShowWebView() {
    const std::string& scene = eng::World::current().sceneName();
    if (scene == "SampleScene" || scene == "BaseScene" || !online()) return;
    // closeOverlay reads this flag, so the next Back press closes the page instead of reaching the
    // game.
    isWebViewShown_ = true;
    callNative("showWebView");
}

void NimbrelLibHandler_Nimbrel::HideWebView() {
    if (!online()) return;
    isWebViewShown_ = false;
    callNative("hideWebView");
}

void NimbrelLibHandler_Nimbrel::ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                                const std::string& NoNameButton, NativeDialogType type) {
    // Must be set before the answer arrives, because the native message carries only "yes" or
    // "no". There is one slot, so a second dialog takes over the meaning of the next answer.
    nativeDialogType_ = type;
    // Clears what an earlier update dialog left behind, so its store visit is not mixed up with
    // this dialog.
    updateStoreOpened_ = leftForStore_ = false;
    callNative("showAlertDialog", Application::productName, msg, YesNameButton, NoNameButton, false);
}

void NimbrelLibHandler_Nimbrel::ShowAlertPromoCode(NativeDialogType type) {
    ShowAlertPromoCode("Enter PromoCode", "Apply", "Cancel", type);
}

// Uses the same native dialog as ShowAlertDialog and differs only in the last argument, which is
// true here. The typed code comes back through PromoCallback, not AlertCallback.
void NimbrelLibHandler_Nimbrel::ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                                   const std::string& NoNameButton, NativeDialogType type) {
    nativeDialogType_ = type;
    updateStoreOpened_ = leftForStore_ = false;
    callNative("showAlertDialog", Application::productName, msg, YesNameButton, NoNameButton, true);
}

void NimbrelLibHandler_Nimbrel::HideIcon(int32_t HideDelayTime, int32_t UnHideDelaytime) {
    callNative("hideIcon", HideDelayTime, UnHideDelaytime);
}

void NimbrelLibHandler_Nimbrel::UnHideIcon() { callNative("unHideIcon"); }

void NimbrelLibHandler_Nimbrel::SetLocalNotification(int32_t id, int64_t timeInMilliSeconds,
                                                     const std::string& message) {
    callNative("SetNotification", id, timeInMilliSeconds, Application::productName, message,
               std::string("ic_onesignal_large_icon_default"), std::string("ic_stat_onesignal_default"),
               Application::identifier, std::string("channel_id"));
}

void NimbrelLibHandler_Nimbrel::CancelNotification(int32_t id) { callNative("CancelNotification", id); }

// Cuts and upper-cases the property: "armv7l" gives "ARM" and "x86_64" gives "X86", but "aarch64"
// gives "AAR", so a test for "ARM" alone does not match that name.
std::optional<std::string> NimbrelLibHandler_Nimbrel::GetArchitecture() {
    const platform::AndroidJavaClass system("java.lang.System");
    const std::optional<std::string> arch = system.CallStatic<std::string>("getProperty", std::string("os.arch"));
    if (!arch || arch->size() < 3) {
        Log::error("NimbrelLib: the processor family (os.arch) is not available");
        return std::nullopt;
    }
    std::string family = arch->substr(0, 3);
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(family.begin(), family.end(), family.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return family;
}

// ---------------------------------------------------------------- Back key and callbacks

// One Back press gets one answer. The framework's root object is the run's first object, so
// this Update sees the press before any scene of the game: an overlay showing over the game
// closes and the press is used up. Otherwise the game's screens have the frame's Update to take
// it (a back step, the pause screen); what is left at the root opens the way out, unless
// something holds the game (a native dialog answers the key itself, an advert that cannot be
// closed yet keeps it).
void NimbrelLibHandler_Nimbrel::Update() {
    // The key test comes first because closeOverlay acts as well as answers. The press is consumed
    // only if something closed; otherwise it stays for the game's screens.
    if (eng::Input::GetKeyDown("Escape") && closeOverlay()) eng::Input::consumeKeyDown("Escape");
}

void NimbrelLibHandler_Nimbrel::LateUpdate() {
    // Runs after the frame's Update calls, so a press still present here was taken by no screen.
    // The pause test is needed because this object keeps running while the game is held.
    if (!eng::Input::GetKeyDown("Escape") || Application::isPaused() || !atRoot()) return;
    eng::Input::consumeKeyDown("Escape");
    openExit();
}

// Tries the exit page before the adverts and returns true only if one was closed. The online test
// repeats the one in HideWebView; without it an offline press would count as a close that
// HideWebView had skipped.
bool NimbrelLibHandler_Nimbrel::closeOverlay() {
    if (isWebViewShown_ && online()) {
        HideWebView();
        return true;
    }
    return platform::ads::AdOverlay::closeShown();
}

// Without a PluginManager there is no known first scene, so this is false and Back never opens the
// way out.
bool NimbrelLibHandler_Nimbrel::atRoot() {
    return PluginManager::Instance && eng::World::current().sceneName() == PluginManager::Instance->NextScene;
}

void NimbrelLibHandler_Nimbrel::openExit() {
    if (online())
        ShowWebView();
    else
        ShowAlertDialog("Do you want to exit?", "Yes", "No", NativeDialogType::EXITPAGE);
}

// Three words are commands; any other text is taken as a package name and opened in the store, so
// "com.example.game" leads to that app's page. A new command needs its own branch above the last
// one.
void NimbrelLibHandler_Nimbrel::WebViewCallback(const std::string& action) {
    if (action == "close") {
        // Saving comes before the quit request, so the data is written even if the quit hook does
        // not get to run.
        saveLocalData();
        Application::Quit();
    } else if (action == "no") {
        HideWebView();
    } else if (action == "rateit") {
        if (PluginManager::Instance) PluginManager::Instance->RateUS();
    } else {
        Application::OpenURL("market://details?id=" + action);
    }
}

void NimbrelLibHandler_Nimbrel::AlertCallback(const std::string& eventName) {
    const bool yes = eventName == "yes";
    // Any other event leaves the state untouched, so the dialog can still be answered.
    if (!yes && eventName != "no") return;
    PluginManager* pm = PluginManager::Instance;
    switch (nativeDialogType_) {
        case NativeDialogType::EXITPAGE:
            if (yes) Application::Quit();
            break;
        case NativeDialogType::SHAREPOPUP:
            if (yes && pm) pm->NativeShare(NativeShare::COMMON);
            break;
        case NativeDialogType::RATEPOPUP:
            if (yes && pm) {
                pm->RateUS();
                GameDataHandler* h = GameDataHandler::Instance;
                // This changes only the data in memory; saveLocalData writes it out later.
                if (h && h->GameData) h->GameData->isRated = true;
            }
            break;
        case NativeDialogType::UPDATEPOPUP:
            if (yes) {
                // Set before the store is opened, so the pause that follows is recognised as the
                // visit to it.
                updateStoreOpened_ = true;
                if (pm) pm->RateUS();
            } else {
                // Cleared before the call, so a dialog opened from inside it would keep its own
                // type.
                nativeDialogType_ = NativeDialogType::NONE;
                if (pm) pm->OnUpdateVersionCancel();
            }
            break;
        // A promo answer needs nothing here, as the code itself travels through PromoCallback.
        case NativeDialogType::PROMOPAGE:
        case NativeDialogType::NONE:
            break;
    }
}

void NimbrelLibHandler_Nimbrel::PromoCallback(const std::string& promocode) {
    // The promo-code service is a component of this same object and takes the message itself.
    Log::info("NimbrelLib: promo code entered (" + std::to_string(promocode.size()) + " characters)");
}

// The strings repeat those of NativeSharePackage and must change together with them. An unknown
// package shows no message.
void NimbrelLibHandler_Nimbrel::OnShareAppNotFound(const std::string& pkg) {
    if (pkg == "com.facebook.katana")
        ShowToast("Facebook App Not Installed");
    else if (pkg == "com.whatsapp")
        ShowToast("WhatsApp  Not Installed");
    else if (pkg == "com.twitter.android")
        ShowToast("Twitter App Not Installed");
    else if (pkg == "com.instagram.android")
        ShowToast("Instagram App Not Installed");
}

// Back from the store after "Update": the player did not update, so the game goes on. Only a
// pause that began after "Update" counts: the dialog itself held the game, and its closing is
// no return from the store.
void NimbrelLibHandler_Nimbrel::OnApplicationPause(bool paused) {
    // In order: "yes" sets updateStoreOpened_, the pause sets leftForStore_, and the resume then
    // reports the cancel. A resume with no such pause before it stops at the second check.
    if (nativeDialogType_ != NativeDialogType::UPDATEPOPUP || !updateStoreOpened_) return;
    if (paused) {
        leftForStore_ = true;
        return;
    }
    if (!leftForStore_) return;
    // Both flags are dropped so that a later pause and resume does not report the cancel again.
    updateStoreOpened_ = leftForStore_ = false;
    if (PluginManager::Instance) PluginManager::Instance->OnUpdateVersionCancel();
    nativeDialogType_ = NativeDialogType::NONE;
}

// The "yes" of the exit question quits without saving, so its data relies on this hook.
void NimbrelLibHandler_Nimbrel::OnApplicationQuit() { saveLocalData(); }

// The native side sends its messages by these names, so renaming a callback's string cuts off its
// answers.
void NimbrelLibHandler_Nimbrel::Reflect(eng::ClassBuilder<NimbrelLibHandler_Nimbrel>& c) {
    c.method("WebViewCallback", &NimbrelLibHandler_Nimbrel::WebViewCallback);
    c.method("AlertCallback", &NimbrelLibHandler_Nimbrel::AlertCallback);
    c.method("PromoCallback", &NimbrelLibHandler_Nimbrel::PromoCallback);
    c.method("OnShareAppNotFound", &NimbrelLibHandler_Nimbrel::OnShareAppNotFound);
    c.method("LoadWebView", &NimbrelLibHandler_Nimbrel::LoadWebView);
    c.method("ShowWebView", &NimbrelLibHandler_Nimbrel::ShowWebView);
    c.method("HideWebView", &NimbrelLibHandler_Nimbrel::HideWebView);
    c.method("NativeSharing", &NimbrelLibHandler_Nimbrel::NativeSharing);
    c.method("UnHideIcon", &NimbrelLibHandler_Nimbrel::UnHideIcon);
    c.method("CancelNotification", &NimbrelLibHandler_Nimbrel::CancelNotification);
    c.property<NativeDialogType>(
        "nativeDialogType", [](const NimbrelLibHandler_Nimbrel& b) { return b.nativeDialogType_; },
        [](NimbrelLibHandler_Nimbrel& b, NativeDialogType t) { b.nativeDialogType_ = t; });
    // Writes are ignored, because the flag must change only together with the native page in
    // ShowWebView and HideWebView.
    c.property<bool>(
        "isWebViewShown", [](const NimbrelLibHandler_Nimbrel& b) { return b.isWebViewShown_; },
        [](NimbrelLibHandler_Nimbrel&, bool) {});
}
