// The framework's central singleton, on the root object "PluginManager" that survives every
// scene load. Runs the start-up (internet check, server time, configuration, version check
// with the update dialog, menu-ad preparation, network initialisation, hand-over to
// "BaseScene"; offline: local data, then NextScene) and offers the game one operation per
// service. The game reaches it only by messages to "PluginManager": each game-facing
// operation is a registered method that passes the call, under the same method name, to the
// service component on or under this object that registers it, and only logs when this build
// has no such service.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "framework/core/ADS.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/MessageArg.h"
#include "framework/core/RewardType_Nimbrel.h"
#include "framework/core/ServerTime.h"
#include "framework/services/AnalyticsHandler_Nimbrel.h"
#include "framework/services/NativeShare.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class PluginManager : public eng::Singleton<PluginManager> {
public:
    // Scene settings.
    std::string CommonDataURL;
    std::string BaseDataURL;
    bool isPotraitGame = false;
    std::string NextScene = "Menu";
    std::string DateTimeURL = GameConstants_Nimbrel::DATE_TIME_URL;  // the maker's time service
    float timeOut = 10;  // longest wait for the time service, seconds of frame time

    float lastShown = 0;  // the ad-to-ad timer, grows by scaled frame time
    bool isInternetAvailable = false;

    // The fetched date-time plus the real seconds the application has run.
    DateTime CurrentDateTime() const;

    // --- start-up
    eng::RoutineHandle HitServer();
    void RequestingServerData();
    void OnServerDataLoaded();
    void CheckGameUpdatedVersion();
    void ShowUpdateVersionDailog();
    void ContinueToGame();
    void LoadNextScene();
    void OnDataLoaded();
    void OnUpdateVersionCancel();
    void OnNimbrelAdLoaded();
    void OnAdmobInitialized();
    // Logs the built-in default documents (a tool for writing new server documents).
    void CreateDefaultServerJSON();

    // --- native bridge and store
    void ShowLoading();
    void DismissLoading();
    void ShowToast(const std::string& msg);
    void NativeShare(::NativeShare nativeShare);
    void MoreGames();
    void RateUS();

    // --- game-facing operations of services built elsewhere (ads, pop-ups, sign-in,
    // play games, analytics); each does nothing but log when the service is missing.
    void RequestInterstitial();
    void RequestRewardedVideoAd();
    void ShowLevelCompletedInterstitialAd();
    void ShowLevelFailedInterstitialAd();
    void ShowPauseToHomeInterstitalAd();
    void ShowRewardedVideoAd(RewardType_Nimbrel placement);
    void PushScoreToLeaderboard(long long score);  // to the high-score board
    void PushScoreToLeaderboard(const std::string& id, long long score);
    void UnlockAchievment(const std::string& id);
    void GoogleSignIn();
    void SignOut();  // the signed-in social account's
    // Sets the mediation's interstitial state, e.g. NEWREQUEST so the next request starts
    // even when an interstitial is already loaded or loading.
    void SetLoadedAd(ADS ads);
    void ShowLeaderboard();
    void ShowAcheivments();
    void GoogleSignInOnStart();
    void ShowRatePopUp(std::optional<int> levelNumber = std::nullopt);
    void ShowSharePopUp(std::optional<int> levelNumber = std::nullopt);
    void FacebookLogin(const nlohmann::json& signInType);
    void SetReachedPage(const nlohmann::json& page);
    void SetReachedPage(AnalyticsHandler_Nimbrel::Page page);
    void SetReachedPage(AnalyticsHandler_Nimbrel::Page page, int levelNo);
    void SetReachedPage(const nlohmann::json& page, int levelNo);
    void ShowPromoPage(const nlohmann::json& texts);

    // --- hooks a game fills in; this one only tells the player
    void OnPromoCodeSuccess(int gift);
    // Raised by the Play Games sign-in and sign-out; both reach BridgeManager_Nimbrel.OnSignInEvent.
    void OnSignIn(bool isSignIn);
    void OnSignOut(bool isSignIn);

    // Where the start-up stands, for tests and tools.
    const std::string& startupStep() const { return step_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(eng::ClassBuilder<PluginManager>& c);

    // Passes an operation to the first other component on or under this object that
    // registers `method`. From a message, components on this object itself are skipped:
    // the message has reached them already. False when no service takes it.
    bool forward(std::string_view method, const nlohmann::json& arg, bool fromMessage);

private:
    void onInternetChecked(bool connected);
    eng::Routine hitServer();
    template <const char* Name>
    void fromMessage(MessageArg arg) {
        forward(Name, arg.value, true);
    }

    DateTime currentDateTime_ = ServerTime::Zero();
    std::string step_ = "created";
    bool continued_ = false;
    bool handedOver_ = false;
};
