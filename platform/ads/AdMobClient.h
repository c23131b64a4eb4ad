// Stand-in for the AdMob client library: the settings of the network on scene 0 and the
// service its ad objects (AdMobInterstitialAd, the shared AdMobRewardBasedVideoAd,
// AdMobBannerView) load and show through. Without this component in the run, every AdMob
// load fails at once with "AdMob is not available".
#pragma once
#include "platform/ads/AdClient.h"

namespace platform::ads {

// The default request the adapter builds; this stand-in needs nothing in it.
struct AdRequest {};

struct AdFailedToLoadEventArgs {
    std::string Message;
};

struct Reward {
    std::string Type = "coins";
    double Amount = 1;
};

class AdMobClient : public AdClient {
public:
    static inline AdMobClient* Instance = nullptr;

    AdMobClient();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<AdMobClient>& c);
};

}  // namespace platform::ads
