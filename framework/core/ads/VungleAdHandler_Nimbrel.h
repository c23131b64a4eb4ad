// The Vungle adapter: loads answer through the service's playable event (one listener per
// load in flight, each handled event taking one away), shows through its placements, and
// passes the application's pause and resume to the service.
#pragma once
#include <string>

#include "framework/core/AdNetwork.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/VungleClient.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class VungleAdHandler_Nimbrel : public AdNetworkAdapter<VungleAdHandler_Nimbrel, ADS::VUNGLE> {
public:
    std::string appID;
    std::string RewardedVideoPlacementID = "REWARDED-4517";
    std::string SkippableAdPlacementID = "SKIPPABLE-4518";

    bool isInitialized = false;
    bool InterstialIsLoaded = false;

    void Initialize();
    void RequestInterstitial();
    bool IsAdAvailable(const std::string& placementID) const;
    void ShowAd(const std::string& placementID);
    void RequestRewardedVideo();
    void ShowRewardedVideo();
    // Loads waiting for their playable event.
    int pendingPlayableListeners() const { return playableListeners_; }

    void OnApplicationPause(bool paused) override;
    // --- the mediation's view of this network
    void request(AdFormat format) override;
    bool ready(AdFormat format) const override;
    void show(AdFormat format) override;
    static void Reflect(eng::ClassBuilder<VungleAdHandler_Nimbrel>& c);

private:
    void listenForPlayable();
    void HandleInitialized();
    void HandlePlayable(const std::string& placementID, bool playable);
    void HandleFinished(const std::string& placementID, const platform::ads::AdFinishedEventArgs& args);

    platform::ads::AdListener<> initialized_;
    platform::ads::AdListener<const std::string&, bool> playable_;
    platform::ads::AdListener<const std::string&, const platform::ads::AdFinishedEventArgs&> finished_;
    int playableListeners_ = 0;
};
