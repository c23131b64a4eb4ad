// Stand-in for the ironSource client library, shaped as its agent (init with an app key and
// ad units, validateIntegration, loadInterstitial, isInterstitialReady, showInterstitial,
// isRewardedVideoAvailable, showRewardedVideo, onApplicationPause) and its fourteen events.
// As the real service does, it loads rewarded videos by itself once initialised with the
// "rewardedvideo" unit, again after each show, and after `retrySeconds` when none filled;
// interstitials load when asked.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "platform/ads/AdClient.h"
#include "platform/ads/AdEvent.h"

namespace platform::ads {

struct IronSourceError {
    int code = 0;
    std::string description;
};

struct IronSourcePlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
};

class IronSourceClient : public eng::Singleton<IronSourceClient, AdClient> {
public:
    float retrySeconds = 10;

    // Rewarded video events.
    static inline AdEvent<> onRewardedVideoAdOpenedEvent;
    static inline AdEvent<> onRewardedVideoAdClosedEvent;
    static inline AdEvent<bool> onRewardedVideoAvailabilityChangedEvent;
    static inline AdEvent<> onRewardedVideoAdStartedEvent;
    static inline AdEvent<> onRewardedVideoAdEndedEvent;
    static inline AdEvent<const IronSourcePlacement&> onRewardedVideoAdRewardedEvent;
    static inline AdEvent<const IronSourceError&> onRewardedVideoAdShowFailedEvent;
    // Interstitial events.
    static inline AdEvent<> onInterstitialAdReadyEvent;
    static inline AdEvent<const IronSourceError&> onInterstitialAdLoadFailedEvent;
    static inline AdEvent<> onInterstitialAdShowSucceededEvent;
    static inline AdEvent<const IronSourceError&> onInterstitialAdShowFailedEvent;
    static inline AdEvent<> onInterstitialAdClickedEvent;
    static inline AdEvent<> onInterstitialAdOpenedEvent;
    static inline AdEvent<> onInterstitialAdClosedEvent;

    static void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    static void validateIntegration();
    static void loadInterstitial();
    static bool isInterstitialReady();
    static void showInterstitial();
    static bool isRewardedVideoAvailable();
    static void showRewardedVideo();
    static void onApplicationPause(bool paused);

    IronSourceClient();
    static void Reflect(eng::ClassBuilder<IronSourceClient>& c);
    static void resetEvents();

private:
    void loadRewarded(float delay);

    bool initialized_ = false;
    bool rewardedUnit_ = false;
    std::atomic<bool> interstitialReady_{false};
    std::atomic<bool> interstitialLoading_{false};
    std::atomic<bool> rewardedAvailable_{false};
    bool rewardedLoading_ = false;
    bool paused_ = false;
};

}  // namespace platform::ads
