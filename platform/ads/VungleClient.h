// Stand-in for the Vungle client library, shaped as its static "Vungle" entry: init(app id,
// placements) then onInitializeEvent; loadAd(placement) then adPlayableEvent(placement,
// playable); isAdvertAvailable; playAd(placement), then onAdStartedEvent and, when the advert
// closes, onAdFinishedEvent(placement, {IsCompletedView, TimeWatched}); onPause and onResume.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "platform/ads/AdClient.h"
#include "platform/ads/AdEvent.h"

namespace platform::ads {

struct AdFinishedEventArgs {
    bool IsCompletedView = false;
    double TimeWatched = 0;
};

class VungleClient : public eng::Singleton<VungleClient, AdClient> {
public:
    // Placements the dashboard sets up as rewarded; every other one is an interstitial.
    std::vector<std::string> rewardedPlacements{"REWARDED-4517"};

    static inline AdEvent<> onInitializeEvent;
    static inline AdEvent<const std::string&, bool> adPlayableEvent;
    static inline AdEvent<const std::string&> onAdStartedEvent;
    static inline AdEvent<const std::string&, const AdFinishedEventArgs&> onAdFinishedEvent;

    static void init(const std::string& appId, const std::vector<std::string>& placements);
    static void loadAd(const std::string& placementId);
    static bool isAdvertAvailable(const std::string& placementId);
    static void playAd(const std::string& placementId);
    static void onPause();
    static void onResume();
    static bool isPaused();

    VungleClient();
    static void Reflect(eng::ClassBuilder<VungleClient>& c);
    static void resetEvents();

private:
    AdKind kindOf(const std::string& placementId) const;

    std::mutex lock_;
    std::map<std::string, bool> available_;
    std::map<std::string, bool> loading_;
    bool initialized_ = false;
    bool paused_ = false;
};

}  // namespace platform::ads
