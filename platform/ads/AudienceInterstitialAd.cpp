#include "platform/ads/AudienceInterstitialAd.h"

#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

void AudienceInterstitialAd::LoadAd() {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || disposed_) {
        if (interstitialAdDidFailWithError)
            interstitialAdDidFailWithError(disposed_ ? "the ad object was disposed" : "Audience Network is not available");
        return;
    }
    if (loading_) return;
    loading_ = true;
    const FillPlan::Answer answer = c->beginLoad(AdKind::Interstitial);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AudienceInterstitialAd> self = weak_from_this();
    c->later([self, c, answer] {
        auto ad = self.lock();
        if (!ad || ad->disposed_) return;
        ad->loading_ = false;
        if (answer == FillPlan::Answer::Fill) {
            ad->loaded_ = true;
            c->logEvent("fill interstitial");
            if (ad->interstitialAdDidLoad) ad->interstitialAdDidLoad();
        } else {
            c->logEvent("fail interstitial");
            if (ad->interstitialAdDidFailWithError) ad->interstitialAdDidFailWithError("No fill");
        }
    });
}

bool AudienceInterstitialAd::Show() {
    AudienceNetworkClient* c = AudienceNetworkClient::Instance;
    if (!c || !IsValid()) {
        if (c) c->logEvent("show interstitial failed");
        return false;
    }
    std::weak_ptr<AudienceInterstitialAd> self = weak_from_this();
    const bool destroyed = c->interstitialActivityDestroyed;
    const bool shown = c->present(AdKind::Interstitial, [self, destroyed](const AdEnd&) {
        auto ad = self.lock();
        if (!ad) return;
        if (destroyed) {
            if (ad->interstitialAdActivityDestroyed) ad->interstitialAdActivityDestroyed();
        } else if (ad->interstitialAdDidClose) {
            ad->interstitialAdDidClose();
        }
    });
    if (!shown) return false;
    loaded_ = false;
    c->deliver([this] {
        if (interstitialAdWillLogImpression) interstitialAdWillLogImpression();
    });
    return true;
}

}  // namespace platform::ads
