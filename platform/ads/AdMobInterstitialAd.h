// AdMob's interstitial object for one ad unit, shaped as its client library offers it: load
// with a request, then OnAdLoaded or OnAdFailedToLoad; IsLoaded; Show, then OnAdOpening and,
// when the player closes it, OnAdClosed. Events come on the service's thread. Hold it in a
// shared_ptr: answers that arrive after it is gone are dropped.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdMobClient.h"

namespace platform::ads {

class AdMobInterstitialAd : public std::enable_shared_from_this<AdMobInterstitialAd> {
public:
    explicit AdMobInterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    void Show();
    void Destroy();
    const std::string& adUnitId() const { return adUnitId_; }

private:
    std::string adUnitId_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace platform::ads
