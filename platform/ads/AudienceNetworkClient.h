// Stand-in for the Audience Network client library: the network's settings on scene 0 and
// the service its two ad objects (AudienceInterstitialAd, AudienceRewardedVideoAd) load and
// show through. `interstitialActivityDestroyed` makes an interstitial's screen go away
// without a close, as when the system destroys it.
#pragma once
#include "engine/core/Singleton.h"
#include "platform/ads/AdClient.h"

namespace platform::ads {

class AudienceNetworkClient : public eng::Singleton<AudienceNetworkClient, AdClient> {
public:
    bool interstitialActivityDestroyed = false;

    AudienceNetworkClient();
    static void Reflect(eng::ClassBuilder<AudienceNetworkClient>& c);
};

}  // namespace platform::ads
