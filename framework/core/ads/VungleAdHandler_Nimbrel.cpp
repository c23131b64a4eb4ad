/*
 * Requests take one of two paths: an ad the client already holds is reported to AdMediation at
 * once, while a missing one is loaded and answered later by HandlePlayable. Both paths feed
 * InterstialIsLoaded, which ShowAd clears and ready() reads; rewarded readiness is asked of the
 * client instead. Event listeners are attached before the client call that can raise the event, in
 * initialising, loading and showing alike. HandleFinished then turns the end of a rewarded video
 * into either a reward or an early close.
 */
#include "framework/core/ads/VungleAdHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/ads/AdapterCalls.h"

using eng::Log;
using platform::ads::AdFinishedEventArgs;
using platform::ads::VungleClient;

void VungleAdHandler_Nimbrel::Initialize() {
    // Listening starts before init, so an event raised during that call is not missed. The app ID
    // and both placement IDs must be set by now, as init receives them here.
    initialized_.listen(VungleClient::onInitializeEvent,
                        onMainThread(this, &VungleAdHandler_Nimbrel::HandleInitialized));
    VungleClient::init(appID, {RewardedVideoPlacementID, SkippableAdPlacementID});
}

void VungleAdHandler_Nimbrel::HandleInitialized() {
    // The first initialise event ends the subscription, as the flag needs setting only once.
    initialized_.stop();
    isInitialized = true;
}

bool VungleAdHandler_Nimbrel::IsAdAvailable(const std::string& placementID) const {
    return VungleClient::isAdvertAvailable(placementID);
}

void VungleAdHandler_Nimbrel::listenForPlayable() {
    // Only the step from 0 to 1 subscribes. With an interstitial and a rewarded load in flight the
    // count is 2 on one subscription; the first event lowers it to 1 and keeps listening, the
    // second reaches 0 and stops. Subscribing per load would answer one event twice.
    if (playableListeners_++ == 0)
        playable_.listen(VungleClient::adPlayableEvent, onMainThread(this, &VungleAdHandler_Nimbrel::HandlePlayable));
}

void VungleAdHandler_Nimbrel::RequestInterstitial() {
    // Offline, the request ends here: no load starts, no listener is counted and the mediation
    // gets neither answer.
    if (!AdMediation::online()) return;
    if (!IsAdAvailable(SkippableAdPlacementID)) {
        // Must precede loadAd, or an event raised while loading starts would find nobody
        // listening.
        listenForPlayable();
        VungleClient::loadAd(SkippableAdPlacementID);
        return;
    }
    // Set before the report, so a ready() call made from within OnInterstitialLoaded already sees
    // the ad.
    InterstialIsLoaded = true;
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::VUNGLE);
    Log::info("Vungle Ad Loaded");
}

void VungleAdHandler_Nimbrel::RequestRewardedVideo() {
    if (!IsAdAvailable(RewardedVideoPlacementID)) {
        listenForPlayable();
        VungleClient::loadAd(RewardedVideoPlacementID);
        return;
    }
    Log::info("Vungle Rewarded Ad Loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::VUNGLE);
}

void VungleAdHandler_Nimbrel::HandlePlayable(const std::string& placementID, bool playable) {
    // The test for a positive count keeps an event that arrives with no load counted from driving
    // it below zero, which would stop the next load from subscribing.
    if (playableListeners_ > 0 && --playableListeners_ == 0) playable_.stop();
    AdMediation* m = AdMediation::Instance;
    if (placementID == SkippableAdPlacementID) {
        if (playable) {
            Log::info("Vungle Request Loaded");
            if (m) m->OnInterstitialLoaded(ADS::VUNGLE);
        } else {
            Log::info("Vungle Request Failed");
            if (m) m->OnInterstitialFailed(ADS::VUNGLE);
        }
        InterstialIsLoaded = playable;
    } else if (placementID == RewardedVideoPlacementID) {
        if (playable) {
            Log::info("Vungle Rewarded Ad Loaded");
            if (m) m->OnRewardedLoaded(ADS::VUNGLE);
        } else {
            Log::info("Vungle Rewarded Ad Failed");
            if (m) m->OnRewardedFailed(ADS::VUNGLE);
        }
    }
}

void VungleAdHandler_Nimbrel::ShowAd(const std::string& placementID) {
    // Only the interstitial's own show uses it up; a rewarded show leaves it waiting.
    if (placementID == SkippableAdPlacementID) InterstialIsLoaded = false;
    // Attached for interstitials too, which is why HandleFinished has to compare the placement.
    finished_.listen(VungleClient::onAdFinishedEvent, onMainThread(this, &VungleAdHandler_Nimbrel::HandleFinished));
    VungleClient::playAd(placementID);
}

void VungleAdHandler_Nimbrel::ShowRewardedVideo() { ShowAd(RewardedVideoPlacementID); }

void VungleAdHandler_Nimbrel::HandleFinished(const std::string& placementID, const AdFinishedEventArgs& args) {
    if (placementID != RewardedVideoPlacementID) return;  // an interstitial's end changes nothing
    AdMediation* m = AdMediation::Instance;
    if (!m) return;
    // IsCompletedView alone decides whether the player is reported as having earned the reward.
    if (args.IsCompletedView)
        m->OnRewardedVideoFinished();
    else
        m->OnRewardVideoMiddleClosed();
}

void VungleAdHandler_Nimbrel::request(AdFormat format) {
    format == AdFormat::Interstitial ? RequestInterstitial() : RequestRewardedVideo();
}

bool VungleAdHandler_Nimbrel::ready(AdFormat format) const {
    // The interstitial answer is the adapter's own flag: after a show it stays false until a
    // request or a playable event sets it again, even if the client has the next ad by then.
    return format == AdFormat::Interstitial ? InterstialIsLoaded : IsAdAvailable(RewardedVideoPlacementID);
}

void VungleAdHandler_Nimbrel::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowAd(SkippableAdPlacementID) : ShowRewardedVideo();
}

void VungleAdHandler_Nimbrel::OnApplicationPause(bool paused) {
    if (paused)
        VungleClient::onPause();
    else
        VungleClient::onResume();
}

void VungleAdHandler_Nimbrel::Reflect(eng::ClassBuilder<VungleAdHandler_Nimbrel>& c) {
    // The reflected names are separate strings, so renaming a member in C++ does not rename it for
    // those who look it up by text.
    c.field("appID", &VungleAdHandler_Nimbrel::appID);
    c.field("RewardedVideoPlacementID", &VungleAdHandler_Nimbrel::RewardedVideoPlacementID);
    c.field("SkippableAdPlacementID", &VungleAdHandler_Nimbrel::SkippableAdPlacementID);
    c.field("isInitialized", &VungleAdHandler_Nimbrel::isInitialized);
    c.field("InterstialIsLoaded", &VungleAdHandler_Nimbrel::InterstialIsLoaded);
    c.method("Initialize", &VungleAdHandler_Nimbrel::Initialize);
}
