// The ironSource adapter. It listens to all fourteen events of the service from its start;
// only the interstitial's ready and load-failed events and the rewarded video's rewarded
// and closed events do something. Rewarded videos are polled: a request is answered before
// it returns.
#pragma once
#include <string>

#include "framework/core/AdNetwork.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/IronSourceClient.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class IronSourceHandler : public AdNetworkAdapter<IronSourceHandler, ADS::IRONSOURCE> {
public:
    std::string App_ID;
    bool isInitialized = false;

    void Initialize();
    void RequestInterstitial();
    bool IsInterstitialLoaded() const;
    void ShowInterstitial();
    void RequestRewardedVideo();
    void ShowRewardedVideo();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<IronSourceHandler>& c);

private:
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const platform::ads::IronSourceError& error);
    void RewardedVideoAdRewardedEvent(const platform::ads::IronSourcePlacement& placement);
    void RewardedVideoAdClosedEvent();

    bool isRewardAvailable_ = false;
    platform::ads::AdListener<> rvOpened_, rvClosed_, rvStarted_, rvEnded_;
    platform::ads::AdListener<bool> rvAvailability_;
    platform::ads::AdListener<const platform::ads::IronSourcePlacement&> rvRewarded_;
    platform::ads::AdListener<const platform::ads::IronSourceError&> rvShowFailed_;
    platform::ads::AdListener<> isReady_, isShowSucceeded_, isClicked_, isOpened_, isClosed_;
    platform::ads::AdListener<const platform::ads::IronSourceError&> isLoadFailed_, isShowFailed_;
};
