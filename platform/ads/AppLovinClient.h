// Stand-in for the AppLovin client library, shaped as its static entry: SetSdkKey,
// InitializeSdk, SetTestAdsEnabled, SetUnityAdListener(object name), PreloadInterstitial,
// HasPreloadedInterstitial, ShowInterstitial, LoadRewardedInterstitial,
// IsIncentInterstitialReady, ShowRewardedInterstitial. The service answers with event
// messages ("onAppLovinEventReceived" with "LOADEDINTER", "LOADEDREWARDED", "LOADFAILED" for
// either kind, "DISPLAYEDINTER", "HIDDENINTER", "DISPLAYEDREWARDED", "VIDEOBEGAN",
// "VIDEOSTOPPED", "REWARDAPPROVED", "USERCLOSEDEARLY", "HIDDENREWARDED") sent to the
// listener object by name, which the engine delivers on the main thread; so `threaded` does
// not apply to this network.
#pragma once
#include <string>

#include "engine/core/Singleton.h"
#include "platform/ads/AdClient.h"

namespace platform::ads {

class AppLovinClient : public eng::Singleton<AppLovinClient, AdClient> {
public:
    static void SetSdkKey(const std::string& key);
    static void InitializeSdk();
    static void SetTestAdsEnabled(const std::string& enabled);
    static void SetUnityAdListener(const std::string& objectName);
    static void PreloadInterstitial();
    static bool HasPreloadedInterstitial();
    static void ShowInterstitial();
    static void LoadRewardedInterstitial();
    static bool IsIncentInterstitialReady();
    static void ShowRewardedInterstitial();

    AppLovinClient();
    static void Reflect(eng::ClassBuilder<AppLovinClient>& c);

private:
    void send(const std::string& message);
    void load(AdKind kind);

    std::string sdkKey_;
    std::string listener_;
    bool initialized_ = false;
    bool interstitialReady_ = false, interstitialLoading_ = false;
    bool rewardedReady_ = false, rewardedLoading_ = false;
};

}  // namespace platform::ads
