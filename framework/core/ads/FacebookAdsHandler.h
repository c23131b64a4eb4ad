// The Audience Network adapter: one interstitial and one rewarded-video object, each
// released after it closes and made afresh for the next load (a released object loads
// nothing), with the network's callbacks logged as the framework always has.
#pragma once
#include <memory>
#include <string>

#include "framework/core/AdNetwork.h"
#include "platform/ads/AudienceInterstitialAd.h"
#include "platform/ads/AudienceRewardedVideoAd.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class FacebookAdsHandler : public AdNetworkAdapter<FacebookAdsHandler, ADS::FACEBOOK> {
public:
    std::string interstitial_placement_id;
    std::string rewarded_placement_id;

    void Initialize();
    void RequestInterstitial();
    bool isInterstitialLoaded() const { return isLoaded_; }
    void ShowInterstitial();
    void RequestRewardedVideo();
    void ShowRewardedVideo();
    bool didClose() const { return didClose_; }

    void OnDestroy() override;
    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<FacebookAdsHandler>& c);

private:
    void makeInterstitial();
    void makeRewarded();
    void InterstitialDidLoad();
    void InterstitialDidFail(const std::string& error);
    void InterstitialImpression();
    void InterstitialClick();
    void InterstitialDidClose();
    void InterstitialActivityDestroyed();
    void RewardedDidLoad();
    void RewardedDidFail(const std::string& error);
    void RewardedImpression();
    void RewardedClick();
    void RewardedValidated();
    void RewardedNotValidated();
    void RewardedDidClose();

    std::shared_ptr<platform::ads::AudienceInterstitialAd> interstitialAd_;
    std::shared_ptr<platform::ads::AudienceRewardedVideoAd> rewardedVideoAd_;
    bool isLoaded_ = false;
    bool didClose_ = false;
};
