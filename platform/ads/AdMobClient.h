// Stand-in for the AdMob client library: the settings of the network on scene 0 and the
// service its ad objects (AdMobInterstitialAd, the shared AdMobRewardBasedVideoAd,
// AdMobBannerView) load and show through. Without this component in the run, every AdMob
// load fails at once with "AdMob is not available".
#pragma once
#include "engine/core/Singleton.h"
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

class AdMobClient : public eng::Singleton<AdMobClient, AdClient> {
public:
    AdMobClient();
    static void Reflect(eng::ClassBuilder<AdMobClient>& c);
};

}  // namespace platform::ads
