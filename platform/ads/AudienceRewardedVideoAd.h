// Audience Network's rewarded-video object for one placement, shaped as its client library
// offers it: Register(object), the callbacks set as fields, LoadAd, IsValid, Show and
// Dispose. A video watched to the end is validated by the network's server
// (rewardedVideoAdDidSucceed); one skipped or closed early is not (rewardedVideoAdDidFail);
// either way rewardedVideoAdDidClose follows. The callbacks come on the service's thread.
#pragma once
#include <functional>
#include <string>

#include "platform/ads/AudienceAdObject.h"

namespace platform::ads {

class AudienceRewardedVideoAd : public AudienceAdObject {
public:
    using AudienceAdObject::AudienceAdObject;

    std::function<void()> rewardedVideoAdDidLoad;
    std::function<void(const std::string&)> rewardedVideoAdDidFailWithError;
    std::function<void()> rewardedVideoAdWillLogImpression;
    std::function<void()> rewardedVideoAdDidClick;
    std::function<void()> rewardedVideoAdDidSucceed;
    std::function<void()> rewardedVideoAdDidFail;
    std::function<void()> rewardedVideoAdDidClose;

    void LoadAd();
    bool Show();
};

}  // namespace platform::ads
