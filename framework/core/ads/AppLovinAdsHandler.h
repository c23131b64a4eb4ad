// The AppLovin adapter, a component of the "PluginManager" object because the service sends
// its event messages to that object by name. A "LOADFAILED" belongs to the interstitial when
// an interstitial load is running, else to the rewarded video when one of those is loading,
// else to nothing. An early close of a rewarded video is not reported.
#pragma once
#include <string>

#include "framework/core/AdNetwork.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class AppLovinAdsHandler : public AdNetworkAdapter<AppLovinAdsHandler, ADS::APPLOVIN> {
public:
    std::string SDK_KEY;
    std::string InterstitialZoneID;  // carried, not used
    std::string RewardedZoneID;      // carried, not used

    void RequestInterstitial();
    bool isInterstitialReady() const;
    void ShowInterstitial();
    void RequestRewardedAd();
    void ShowRewardedVideoAd();
    void onAppLovinEventReceived(const std::string& ev);

    bool IsPreloadingInterstitial() const { return isPreloadingInterstitial_; }
    bool IsPreloadingRewardedVideo() const { return isPreloadingRewardedVideo_; }

    void Start() override;
    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<AppLovinAdsHandler>& c);

private:
    bool isPreloadingInterstitial_ = false;
    bool isPreloadingRewardedVideo_ = false;
};
