// AdMob's rewarded-video service, one object shared by the whole program (Instance()), as its
// client library offers it: LoadAd(request, ad unit) then OnAdLoaded or OnAdFailedToLoad;
// IsLoaded; Show, then OnAdOpening, OnAdStarted, OnAdRewarded when the video was watched to
// the end, and OnAdClosed. Events come on the service's thread.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdMobClient.h"

namespace platform::ads {

class AdMobRewardBasedVideoAd : public std::enable_shared_from_this<AdMobRewardBasedVideoAd> {
public:
    static std::shared_ptr<AdMobRewardBasedVideoAd> Instance();
    // A fresh service, as a new process would have (registered as a statics reset).
    static void resetShared();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<const Reward&> OnAdRewarded;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_; }
    void Show();

private:
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
};

}  // namespace platform::ads
