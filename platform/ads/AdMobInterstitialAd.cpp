/*
 * Carries one interstitial from load to close through the AdMob client. The atomic flags are
 * shared between the caller and the thread that answers: loading_ holds back a second request, and
 * loaded_ must be set before Show() presents anything. Callbacks that run later hold weak
 * pointers, so they do nothing once the object is gone.
 */
#include "platform/ads/AdMobInterstitialAd.h"

namespace platform::ads {

void AdMobInterstitialAd::LoadAd(const AdRequest&) {
    AdMobClient* client = AdMobClient::Instance;
    if (!client || destroyed_) {
        OnAdFailedToLoad.invoke({destroyed_ ? "the interstitial was destroyed" : "AdMob is not available"});
        return;
    }
    if (loading_) return;  // one load at a time; its answer serves both requests
    loading_ = true;
    const FillPlan::Answer answer = client->beginLoad(AdKind::Interstitial);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AdMobInterstitialAd> self = weak_from_this();
    client->later([self, answer, client] {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        ad->loading_ = false;
        if (answer == FillPlan::Answer::Fill) {
            ad->loaded_ = true;
            client->logEvent("fill interstitial");
            ad->OnAdLoaded.invoke();
        } else {
            client->logEvent("fail interstitial");
            ad->OnAdFailedToLoad.invoke({"No fill"});
        }
    });
}

void AdMobInterstitialAd::Show() {
    AdMobClient* client = AdMobClient::Instance;
    if (!client || !loaded_ || destroyed_) {
        if (client) client->logEvent("show interstitial failed");
        return;
    }
    std::weak_ptr<AdMobInterstitialAd> self = weak_from_this();
    const bool shown = client->present(AdKind::Interstitial, [self](const AdEnd&) {
        if (auto ad = self.lock()) ad->OnAdClosed.invoke();
    });
    // When another advert is on screen the load is kept, and Show() can be tried again.
    if (!shown) return;
    loaded_ = false;
    // Capturing this is enough here, since deliver() finishes the call before it returns. loaded_
    // is already false when the handlers run.
    client->deliver([this] { OnAdOpening.invoke(); });
}

void AdMobInterstitialAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

}  // namespace platform::ads
