#include "platform/ads/AudienceRewardedVideoAd.h"

#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

void AudienceRewardedVideoAd::LoadAd() {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || disposed_) {
        if (rewardedVideoAdDidFailWithError)
            rewardedVideoAdDidFailWithError(disposed_ ? "the ad object was disposed" : "Audience Network is not available");
        return;
    }
    if (loading_) return;
    loading_ = true;
    const FillPlan::Answer answer = c->beginLoad(AdKind::Rewarded);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AudienceRewardedVideoAd> self = weak_from_this();
    c->later([self, c, answer] {
        auto ad = self.lock();
        if (!ad || ad->disposed_) return;
        ad->loading_ = false;
        if (answer == FillPlan::Answer::Fill) {
            ad->loaded_ = true;
            c->logEvent("fill rewarded");
            if (ad->rewardedVideoAdDidLoad) ad->rewardedVideoAdDidLoad();
        } else {
            c->logEvent("fail rewarded");
            if (ad->rewardedVideoAdDidFailWithError) ad->rewardedVideoAdDidFailWithError("No fill");
        }
    });
}

bool AudienceRewardedVideoAd::Show() {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || !IsValid()) {
        if (c) c->logEvent("show rewarded failed");
        return false;
    }
    std::weak_ptr<AudienceRewardedVideoAd> self = weak_from_this();
    const bool shown = c->present(AdKind::Rewarded, [self](const AdEnd& end) {
        auto ad = self.lock();
        if (!ad) return;
        if (end.outcome == AdOutcome::Completed) {
            if (ad->rewardedVideoAdDidSucceed) ad->rewardedVideoAdDidSucceed();
        } else if (ad->rewardedVideoAdDidFail) {
            ad->rewardedVideoAdDidFail();
        }
        if (ad->rewardedVideoAdDidClose) ad->rewardedVideoAdDidClose();
    });
    if (!shown) return false;
    loaded_ = false;
    c->deliver([this] {
        if (rewardedVideoAdWillLogImpression) rewardedVideoAdWillLogImpression();
    });
    return true;
}

}  // namespace platform::ads
