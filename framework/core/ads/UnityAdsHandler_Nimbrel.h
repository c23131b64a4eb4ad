// The Unity Ads adapter. Readiness is polled: a request is answered before it returns,
// loaded when the placement is ready, failed over when it is not. The interstitial's end is
// not reported; a rewarded video's result is (finished, skipped; failed reports nothing).
// Initialised when "BaseScene" opens the game.
#pragma once
#include <string>

#include "framework/core/AdNetwork.h"
#include "platform/ads/UnityAdsClient.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class UnityAdsHandler_Nimbrel : public AdNetworkAdapter<UnityAdsHandler_Nimbrel, ADS::UNITY> {
public:
    static inline const std::string REWARDED_VIDEO = "rewardedVideo";
    static inline const std::string SKIPPABLE_VIDEO = "video";

    std::string AdID;
    bool isIntialized = false;

    void Initialize();
    void RequestInterstitial();
    bool IsAdReady(const std::string& placement) const;
    void ShowVideoAd();
    void RequestRewardedVideo();
    void ShowRewardedVideo();

    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<UnityAdsHandler_Nimbrel>& c);

private:
    void HandleShowResult(platform::ads::ShowResult result);

    bool testMode_ = false;
};
