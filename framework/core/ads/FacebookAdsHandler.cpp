/*
 * Wraps the Audience Network's interstitial and rewarded-video objects for the mediation. Each
 * object is built with its callbacks wired to handlers on the main thread, asked to load, shown,
 * and disposed of when its close arrives; the next request then builds a new one. Interstitial
 * readiness is tracked here in a flag that loading raises and showing lowers, while rewarded
 * readiness is asked of the ad object itself. Results of loads and of watched videos go to
 * AdMediation, and the remaining callbacks are just logged.
 */
#include "framework/core/ads/FacebookAdsHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/ads/AdapterCalls.h"

using eng::Log;
using namespace platform::ads;

// Releases the interstitial together with the component. The base class version is called
// explicitly at the end, since this override replaces it.
void FacebookAdsHandler::OnDestroy() {
    if (interstitialAd_) {
        interstitialAd_->Dispose();
        interstitialAd_.reset();
    }
    Log::info("InterstitialAdTest was destroyed!");
    AdNetworkAdapter::OnDestroy();
}

// Builds both objects without loading anything; loads begin with the first requests. Calling it
// again replaces both objects with unloaded ones.
void FacebookAdsHandler::Initialize() {
    makeInterstitial();
    makeRewarded();
}

// The object is wired completely while still local and becomes the current one in the last step,
// so interstitialAd_ does not hold an ad whose callbacks are missing. The placement id is read
// here; a later change of the field takes effect with the next object built.
void FacebookAdsHandler::makeInterstitial() {
    auto ad = std::make_shared<AudienceInterstitialAd>(interstitial_placement_id);
    ad->Register(gameObject());
    ad->interstitialAdDidLoad = onMainThread(this, &FacebookAdsHandler::InterstitialDidLoad);
    ad->interstitialAdDidFailWithError = onMainThread(this, &FacebookAdsHandler::InterstitialDidFail);
    ad->interstitialAdWillLogImpression = onMainThread(this, &FacebookAdsHandler::InterstitialImpression);
    ad->interstitialAdDidClick = onMainThread(this, &FacebookAdsHandler::InterstitialClick);
    ad->interstitialAdDidClose = onMainThread(this, &FacebookAdsHandler::InterstitialDidClose);
    ad->interstitialAdActivityDestroyed = onMainThread(this, &FacebookAdsHandler::InterstitialActivityDestroyed);
    interstitialAd_ = std::move(ad);
}

// Follows the same pattern as makeInterstitial. Note the two similar names: DidFailWithError is a
// failed load, while DidFail means that the reward was not validated after viewing.
void FacebookAdsHandler::makeRewarded() {
    auto ad = std::make_shared<AudienceRewardedVideoAd>(rewarded_placement_id);
    ad->Register(gameObject());
    ad->rewardedVideoAdDidLoad = onMainThread(this, &FacebookAdsHandler::RewardedDidLoad);
    ad->rewardedVideoAdDidFailWithError = onMainThread(this, &FacebookAdsHandler::RewardedDidFail);
    ad->rewardedVideoAdWillLogImpression = onMainThread(this, &FacebookAdsHandler::RewardedImpression);
    ad->rewardedVideoAdDidClick = onMainThread(this, &FacebookAdsHandler::RewardedClick);
    ad->rewardedVideoAdDidSucceed = onMainThread(this, &FacebookAdsHandler::RewardedValidated);
    ad->rewardedVideoAdDidFail = onMainThread(this, &FacebookAdsHandler::RewardedNotValidated);
    ad->rewardedVideoAdDidClose = onMainThread(this, &FacebookAdsHandler::RewardedDidClose);
    rewardedVideoAd_ = std::move(ad);
}

// ---------------------------------------------------------------- interstitials

void FacebookAdsHandler::RequestInterstitial() {
    if (!AdMediation::online()) return;
    // An ad loaded earlier and not yet shown is offered again instead of being loaded twice. The
    // mediation receives this answer before the method returns.
    if (isLoaded_) {
        Log::info("Facebook Ad Request Loaded");
        if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::FACEBOOK);
        return;
    }
    // A closed interstitial was released; the next load needs a fresh object.
    if (!interstitialAd_ || interstitialAd_->disposed()) makeInterstitial();
    interstitialAd_->LoadAd();
}

void FacebookAdsHandler::InterstitialDidLoad() {
    Log::info("Interstitial ad loaded.");
    // A fresh ad starts a new cycle, so the close of the previous one must be forgotten; otherwise
    // InterstitialActivityDestroyed would take the new ad for closed.
    didClose_ = false;
    isLoaded_ = true;
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::FACEBOOK);
    Log::info("Facebook Ad Request Loaded");
}

void FacebookAdsHandler::InterstitialDidFail(const std::string& error) {
    Log::info("Facebook Interstitial ad failed to load with error: " + error);
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialFailed(ADS::FACEBOOK);
}

void FacebookAdsHandler::InterstitialImpression() { Log::info("Interstitial ad logged impression."); }
void FacebookAdsHandler::InterstitialClick() { Log::info("Interstitial ad clicked."); }

void FacebookAdsHandler::InterstitialDidClose() {
    Log::info("Interstitial ad did close.");
    // Set before the disposal, so that the flag is already up if the activity's end is reported
    // afterwards. The disposed object stays in interstitialAd_, where the next request notices it
    // and builds another.
    didClose_ = true;
    if (interstitialAd_) interstitialAd_->Dispose();
}

// Tells a normal end from an abrupt one. Loaded, closed, destroyed: didClose_ is true and nothing
// is logged. Loaded, destroyed without a close: didClose_ is still false and both messages appear.
// It changes no state in either case.
void FacebookAdsHandler::InterstitialActivityDestroyed() {
    if (didClose_) return;
    Log::info("Interstitial activity destroyed without being closed first.");
    Log::info("Game should resume.");
}

void FacebookAdsHandler::ShowInterstitial() {
    if (!isLoaded_ || !interstitialAd_) return;
    interstitialAd_->Show();
    // Lowered on showing, not on closing, because an ad serves for one showing. From here on ready
    // answers false and the next request starts a load.
    isLoaded_ = false;
}

// ---------------------------------------------------------------- rewarded videos

void FacebookAdsHandler::RequestRewardedVideo() {
    // Validity is asked of the object each time, so there is no flag for rewarded videos that
    // could fall out of step with it.
    if (rewardedVideoAd_ && rewardedVideoAd_->IsValid()) {
        Log::info("Facebook RewardedVideo ad loaded.");
        if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::FACEBOOK);
        return;
    }
    // Handles both a request made before Initialize and one made after the previous video was
    // closed and disposed of.
    if (!rewardedVideoAd_ || rewardedVideoAd_->disposed()) makeRewarded();
    rewardedVideoAd_->LoadAd();
}

void FacebookAdsHandler::RewardedDidLoad() {
    Log::info("Facebook RewardedVideo ad loaded.");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::FACEBOOK);
}

void FacebookAdsHandler::RewardedDidFail(const std::string& error) {
    Log::info("Facebook RewardedVideo ad failed to load with error: " + error);
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedFailed(ADS::FACEBOOK);
}

void FacebookAdsHandler::RewardedImpression() { Log::info("RewardedVideo ad logged impression."); }
void FacebookAdsHandler::RewardedClick() { Log::info("RewardedVideo ad clicked."); }

// The reward hangs on the server's validation, not on the close: this callback reports the video
// as finished, and its counterpart below reports it as broken off. RewardedDidClose merely
// releases the object.
void FacebookAdsHandler::RewardedValidated() {
    Log::info("Rewarded video ad validated by server");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedVideoFinished();
}

void FacebookAdsHandler::RewardedNotValidated() {
    Log::info("Rewarded video ad not validated, or no response from server");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardVideoMiddleClosed();
}

void FacebookAdsHandler::RewardedDidClose() {
    Log::info("Rewarded video ad did close.");
    if (rewardedVideoAd_) rewardedVideoAd_->Dispose();
}

// Does not check validity itself; callers can ask ready first. Without an object the call does
// nothing.
void FacebookAdsHandler::ShowRewardedVideo() {
    if (rewardedVideoAd_) rewardedVideoAd_->Show();
}

// ---------------------------------------------------------------- the mediation's view

void FacebookAdsHandler::request(AdFormat format) {
    format == AdFormat::Interstitial ? RequestInterstitial() : RequestRewardedVideo();
}

bool FacebookAdsHandler::ready(AdFormat format) const {
    // The two formats are judged differently: the interstitial by the flag kept here, the rewarded
    // video by its object, with a missing object counting as not ready.
    if (format == AdFormat::Interstitial) return isInterstitialLoaded();
    return rewardedVideoAd_ && rewardedVideoAd_->IsValid();
}

void FacebookAdsHandler::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowInterstitial() : ShowRewardedVideo();
}

void FacebookAdsHandler::Reflect(eng::ClassBuilder<FacebookAdsHandler>& c) {
    c.field("interstitial_placement_id", &FacebookAdsHandler::interstitial_placement_id);
    c.field("rewarded_placement_id", &FacebookAdsHandler::rewarded_placement_id);
    // Both state flags can be read through reflection but not changed, as the setters are empty.
    c.property<bool>(
        "isLoaded", [](const FacebookAdsHandler& f) { return f.isLoaded_; }, [](FacebookAdsHandler&, bool) {});
    c.property<bool>(
        "didClose", [](const FacebookAdsHandler& f) { return f.didClose_; }, [](FacebookAdsHandler&, bool) {});
    c.method("Initialize", &FacebookAdsHandler::Initialize);
}
