// Audience Network's interstitial object for one placement, shaped as its client library
// offers it: Register(object), the callbacks set as fields, LoadAd, IsValid, Show and
// Dispose. The callbacks come on the service's thread.
#pragma once
#include <functional>
#include <string>

#include "platform/ads/AudienceAdObject.h"

namespace platform::ads {

class AudienceInterstitialAd : public AudienceAdObject {
public:
    using AudienceAdObject::AudienceAdObject;

    std::function<void()> interstitialAdDidLoad;
    std::function<void(const std::string&)> interstitialAdDidFailWithError;
    std::function<void()> interstitialAdWillLogImpression;
    std::function<void()> interstitialAdDidClick;
    std::function<void()> interstitialAdDidClose;
    std::function<void()> interstitialAdActivityDestroyed;

    void LoadAd();
    bool Show();
};

}  // namespace platform::ads
