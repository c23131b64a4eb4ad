// The AdMob adapter: interstitials (for the game and for the start-up menu ad), the shared
// rewarded-video service and the two banners, on the AdMob client library. Its loaded and
// failed handlers serve the mediation and, while scene 0 runs, the start-up
// (PluginManager.OnAdmobInitialized, at the latest after AdMediation.menuAdTimeOut seconds).
// Game-page requests within the ad-to-ad delay are refused and fail over.
#pragma once
#include <memory>
#include <string>

#include "framework/core/AdNetwork.h"
#include "framework/core/ads/RequestPage.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdMobBannerView.h"
#include "platform/ads/AdMobInterstitialAd.h"
#include "platform/ads/AdMobRewardBasedVideoAd.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class AdmobHandler_Nimbrel : public AdNetworkAdapter<AdmobHandler_Nimbrel, ADS::ADMOB> {
public:
    std::string appID;  // carried, not used
    std::string InterstitialAdID;
    std::string rewardedVideoAdID;
    std::string BannerAdId;

    bool isIntialized = false;
    std::shared_ptr<platform::ads::AdMobInterstitialAd> interstitial;
    std::shared_ptr<platform::ads::AdMobBannerView> bannerView;
    std::shared_ptr<platform::ads::AdMobBannerView> MiniBannerView;

    void Initialize();
    void RequestInterstitial(RequestPage requestPage);
    bool IsInterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }
    void ShowInterstialAd();
    void RequestRewardedVideo();
    bool IsRewardedVideoLoaded() const;
    void ShowRewardedVideo();
    void ShowBannerView();
    void HideBannerView();
    bool IsBannerAdAvailable() const;
    void ShowMiniBannerView();
    void HideMiniBannerView();
    bool IsMiniBannerAdAvailable() const;

    void Start() override;
    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<AdmobHandler_Nimbrel>& c);

private:
    void loadInterstitial();
    void startUpAnswered();
    eng::Routine menuAdDeadline();
    // Handlers of the network's events, run on the main thread.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const platform::ads::AdFailedToLoadEventArgs& args);
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const platform::ads::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoRewarded(const platform::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();

    std::shared_ptr<platform::ads::AdMobRewardBasedVideoAd> rewardBasedVideo_;
    platform::ads::AdListener<> interstitialLoaded_, interstitialClosed_;
    platform::ads::AdListener<const platform::ads::AdFailedToLoadEventArgs&> interstitialFailed_;
    platform::ads::AdListener<> rewardedLoaded_, rewardedClosed_;
    platform::ads::AdListener<const platform::ads::AdFailedToLoadEventArgs&> rewardedFailed_;
    platform::ads::AdListener<const platform::ads::Reward&> rewarded_;
    bool startUpAnswered_ = false;
};
