// Audience Network's interstitial object for one placement, shaped as its client library
// offers it: Register(object), the callbacks set as fields, LoadAd, IsValid, Show and
// Dispose. The callbacks come on the service's thread. A disposed object loads nothing
// again (its load fails with "the ad object was disposed"): make a fresh one.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}

namespace platform::ads {

class AudienceInterstitialAd : public std::enable_shared_from_this<AudienceInterstitialAd> {
public:
    explicit AudienceInterstitialAd(std::string placementId) : placementId_(std::move(placementId)) {}

    std::function<void()> interstitialAdDidLoad;
    std::function<void(const std::string&)> interstitialAdDidFailWithError;
    std::function<void()> interstitialAdWillLogImpression;
    std::function<void()> interstitialAdDidClick;
    std::function<void()> interstitialAdDidClose;
    std::function<void()> interstitialAdActivityDestroyed;

    void Register(eng::GameObject* owner) { owner_ = owner; }
    void LoadAd();
    bool IsValid() const { return loaded_ && !disposed_; }
    bool Show();
    void Dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }
    const std::string& placementId() const { return placementId_; }

private:
    std::string placementId_;
    eng::Ref<eng::GameObject> owner_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
    std::atomic<bool> disposed_{false};
};

}  // namespace platform::ads
