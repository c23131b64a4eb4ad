// Audience Network's rewarded-video object for one placement, shaped as its client library
// offers it: Register(object), the callbacks set as fields, LoadAd, IsValid, Show and
// Dispose. A video watched to the end is validated by the network's server
// (rewardedVideoAdDidSucceed); one skipped or closed early is not (rewardedVideoAdDidFail);
// either way rewardedVideoAdDidClose follows. The callbacks come on the service's thread.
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

class AudienceRewardedVideoAd : public std::enable_shared_from_this<AudienceRewardedVideoAd> {
public:
    explicit AudienceRewardedVideoAd(std::string placementId) : placementId_(std::move(placementId)) {}

    std::function<void()> rewardedVideoAdDidLoad;
    std::function<void(const std::string&)> rewardedVideoAdDidFailWithError;
    std::function<void()> rewardedVideoAdWillLogImpression;
    std::function<void()> rewardedVideoAdDidClick;
    std::function<void()> rewardedVideoAdDidSucceed;
    std::function<void()> rewardedVideoAdDidFail;
    std::function<void()> rewardedVideoAdDidClose;

    void Register(eng::GameObject* owner) { owner_ = owner; }
    void LoadAd();
    bool IsValid() const { return loaded_ && !disposed_; }
    bool Show();
    void Dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }

private:
    std::string placementId_;
    eng::Ref<eng::GameObject> owner_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
    std::atomic<bool> disposed_{false};
};

}  // namespace platform::ads
