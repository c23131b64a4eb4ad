/*
 * Turns the shared load and show steps into the interstitial's own callbacks. LoadAd sends a fill
 * or a miss to the matching callback field; Show asks the client to present, and the end of the
 * screen is reported as either a close or a destroyed activity. Callback fields left empty are
 * skipped.
 */
#include "platform/ads/AudienceInterstitialAd.h"

#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

void AudienceInterstitialAd::LoadAd() {
    startLoad(
        AdKind::Interstitial,
        [this](bool filled) {
            if (filled) {
                if (interstitialAdDidLoad) interstitialAdDidLoad();
            } else if (interstitialAdDidFailWithError) {
                interstitialAdDidFailWithError("No fill");
            }
        },
        interstitialAdDidFailWithError);
}

bool AudienceInterstitialAd::Show() {
    AudienceNetworkClient* c = clientForShow("interstitial");
    if (!c) return false;
    std::weak_ptr<AudienceInterstitialAd> self = weakSelf<AudienceInterstitialAd>();
    // Read when the show starts, so changing the setting meanwhile does not alter how this ad
    // ends.
    const bool destroyed = c->interstitialActivityDestroyed;
    const bool presented = c->present(AdKind::Interstitial, [self, destroyed](const AdEnd&) {
        auto ad = self.lock();
        if (!ad) return;
        if (destroyed) {
            if (ad->interstitialAdActivityDestroyed) ad->interstitialAdActivityDestroyed();
        } else if (ad->interstitialAdDidClose) {
            ad->interstitialAdDidClose();
        }
    });
    // A refused present leaves the ad loaded, so it can be shown later without another load.
    if (!presented) return false;
    shown(*c, [this] {
        if (interstitialAdWillLogImpression) interstitialAdWillLogImpression();
    });
    return true;
}

}  // namespace platform::ads
