/*
 * Maps the mediation's format-based calls onto the static Unity client: request, ready and show
 * each turn the format into one of the two placement names. Control then runs either into a
 * readiness query, whose answer goes to AdMediation, or into a client show. No record of a loaded
 * ad is kept here, so each question goes to the client again. HandleShowResult closes the loop for
 * rewarded videos and is the only path that arrives later than the call that caused it.
 */
#include "framework/core/ads/UnityAdsHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/ads/AdapterCalls.h"

using eng::Log;
using platform::ads::ShowResult;
using platform::ads::UnityAdsClient;

// AdID has to be filled in before this runs, because it is handed to the client here and not read
// again. A repeated call does not initialise a running client twice.
void UnityAdsHandler_Nimbrel::Initialize() {
    if (UnityAdsClient::isSupported() && !UnityAdsClient::isInitialized()) UnityAdsClient::Initialize(AdID, testMode_);
    // Set on both paths, so it records that this method has run, even where the client reports the
    // platform as unsupported.
    isIntialized = true;
}

bool UnityAdsHandler_Nimbrel::IsAdReady(const std::string& placement) const {
    return UnityAdsClient::IsReady(placement);
}

void UnityAdsHandler_Nimbrel::RequestInterstitial() {
    AdMediation* m = AdMediation::Instance;
    // The failure report is made from inside the request, so whatever the mediation does in
    // response happens before RequestInterstitial returns.
    if (!IsAdReady(SKIPPABLE_VIDEO)) {
        Log::info("Unity Request Failed");
        if (m) m->OnInterstitialFailed(ADS::UNITY);
        return;
    }
    Log::info("Unity Request Loaded");
    if (m) m->OnInterstitialLoaded(ADS::UNITY);
}

void UnityAdsHandler_Nimbrel::ShowVideoAd() { UnityAdsClient::Show(SKIPPABLE_VIDEO); }

void UnityAdsHandler_Nimbrel::RequestRewardedVideo() {
    AdMediation* m = AdMediation::Instance;
    if (!IsAdReady(REWARDED_VIDEO)) {
        Log::info("Unity Rewarded Video Request Failed");
        if (m) m->OnRewardedFailed(ADS::UNITY);
        return;
    }
    Log::info("Unity Rewarded Video Request Loaded");
    if (m) m->OnRewardedLoaded(ADS::UNITY);
}

void UnityAdsHandler_Nimbrel::ShowRewardedVideo() {
    // Only this show passes a callback, so HandleShowResult never has to tell an interstitial from
    // a rewarded video.
    UnityAdsClient::Show(REWARDED_VIDEO, {onMainThread(this, &UnityAdsHandler_Nimbrel::HandleShowResult)});
}

void UnityAdsHandler_Nimbrel::HandleShowResult(ShowResult result) {
    AdMediation* m = AdMediation::Instance;
    if (!m) return;
    switch (result) {
        case ShowResult::Finished:
            m->OnRewardedVideoFinished();
            break;
        case ShowResult::Skipped:
            m->OnRewardVideoMiddleClosed();
            break;
        case ShowResult::Failed:
            break;
    }
}

void UnityAdsHandler_Nimbrel::request(AdFormat format) {
    // Anything other than Interstitial counts as a rewarded video; a further AdFormat value would
    // need its own branch here, in ready and in show.
    format == AdFormat::Interstitial ? RequestInterstitial() : RequestRewardedVideo();
}

bool UnityAdsHandler_Nimbrel::ready(AdFormat format) const {
    return IsAdReady(format == AdFormat::Interstitial ? SKIPPABLE_VIDEO : REWARDED_VIDEO);
}

void UnityAdsHandler_Nimbrel::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowVideoAd() : ShowRewardedVideo();
}

void UnityAdsHandler_Nimbrel::Reflect(eng::ClassBuilder<UnityAdsHandler_Nimbrel>& c) {
    c.field("AdID", &UnityAdsHandler_Nimbrel::AdID);
    c.field("isIntialized", &UnityAdsHandler_Nimbrel::isIntialized);
    c.method("Initialize", &UnityAdsHandler_Nimbrel::Initialize);
}
