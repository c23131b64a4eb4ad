/*
 * Connects the shared load and show steps to the rewarded video's callbacks. The end of a show is
 * reported in two steps, first the verdict and then the close, so a listener knows about the
 * reward before it handles the close.
 */
#include "platform/ads/AudienceRewardedVideoAd.h"

#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

void AudienceRewardedVideoAd::LoadAd() {
    startLoad(
        AdKind::Rewarded,
        [this](bool filled) {
            if (filled) {
                if (rewardedVideoAdDidLoad) rewardedVideoAdDidLoad();
            } else if (rewardedVideoAdDidFailWithError) {
                rewardedVideoAdDidFailWithError("No fill");
            }
        },
        rewardedVideoAdDidFailWithError);
}

bool AudienceRewardedVideoAd::Show() {
    AudienceNetworkClient* c = clientForShow("rewarded");
    if (!c) return false;
    std::weak_ptr<AudienceRewardedVideoAd> self = weakSelf<AudienceRewardedVideoAd>();
    // The lambda holds a weak pointer, so an ad released while its video plays gets no end
    // callbacks and is not kept alive by the show.
    const bool presented = c->present(AdKind::Rewarded, [self](const AdEnd& end) {
        auto ad = self.lock();
        if (!ad) return;
        if (end.outcome == AdOutcome::Completed) {
            if (ad->rewardedVideoAdDidSucceed) ad->rewardedVideoAdDidSucceed();
        } else if (ad->rewardedVideoAdDidFail) {
            ad->rewardedVideoAdDidFail();
        }
        if (ad->rewardedVideoAdDidClose) ad->rewardedVideoAdDidClose();
    });
    // Nothing is used up when the client refuses: the ad stays loaded and no impression is
    // reported.
    if (!presented) return false;
    shown(*c, [this] {
        if (rewardedVideoAdWillLogImpression) rewardedVideoAdWillLogImpression();
    });
    return true;
}

}  // namespace platform::ads
