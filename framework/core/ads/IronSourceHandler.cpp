/*
 * Connects the static ironSource client to the mediation. Start subscribes to the client's events,
 * Initialize starts the client for both formats, and requests then take two different routes. An
 * interstitial is loaded on demand and answered later by an event, while a rewarded video is
 * answered on the spot from its current availability. The outcome of a rewarded video is decided
 * when it closes, using a flag that the reward event leaves behind.
 */
#include "framework/core/ads/IronSourceHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/ads/AdapterCalls.h"

using eng::Log;
using namespace platform::ads;

// Events that change state or concern the mediation go through onMainThread. The others get empty
// listeners, which touch nothing and therefore need no change of thread.
void IronSourceHandler::Start() {
    using S = IronSourceClient;
    rvOpened_.listen(S::onRewardedVideoAdOpenedEvent, [] {});
    rvClosed_.listen(S::onRewardedVideoAdClosedEvent,
                     onMainThread(this, &IronSourceHandler::RewardedVideoAdClosedEvent));
    rvAvailability_.listen(S::onRewardedVideoAvailabilityChangedEvent, [](bool) {});  // availability is polled
    rvStarted_.listen(S::onRewardedVideoAdStartedEvent, [] {});
    rvEnded_.listen(S::onRewardedVideoAdEndedEvent, [] {});
    rvRewarded_.listen(S::onRewardedVideoAdRewardedEvent,
                       onMainThread(this, &IronSourceHandler::RewardedVideoAdRewardedEvent));
    rvShowFailed_.listen(S::onRewardedVideoAdShowFailedEvent, [](const IronSourceError&) {});
    isReady_.listen(S::onInterstitialAdReadyEvent, onMainThread(this, &IronSourceHandler::InterstitialAdReadyEvent));
    isLoadFailed_.listen(S::onInterstitialAdLoadFailedEvent,
                         onMainThread(this, &IronSourceHandler::InterstitialAdLoadFailedEvent));
    isShowSucceeded_.listen(S::onInterstitialAdShowSucceededEvent, [] {});
    isShowFailed_.listen(S::onInterstitialAdShowFailedEvent, [](const IronSourceError&) {});
    isClicked_.listen(S::onInterstitialAdClickedEvent, [] {});
    isOpened_.listen(S::onInterstitialAdOpenedEvent, [] {});
    isClosed_.listen(S::onInterstitialAdClosedEvent, [] {});
}

void IronSourceHandler::Initialize() {
    // Names the two ad formats this adapter uses. The listeners from Start should be in place by
    // then, so that early events are not missed.
    IronSourceClient::init(App_ID, {"rewardedvideo", "interstitial"});
    IronSourceClient::validateIntegration();
    isInitialized = true;
}

bool IronSourceHandler::IsInterstitialLoaded() const { return IronSourceClient::isInterstitialReady(); }

void IronSourceHandler::RequestInterstitial() {
    if (!AdMediation::online()) return;
    // When no ad is ready, the load's answer comes later through InterstitialAdReadyEvent or
    // InterstitialAdLoadFailedEvent. When one is ready, the mediation is told within this call.
    if (!IsInterstitialLoaded()) {
        IronSourceClient::loadInterstitial();
        return;
    }
    Log::info("Ironsource interstial loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::IRONSOURCE);
}

void IronSourceHandler::InterstitialAdReadyEvent() {
    Log::info("IronSource Request Loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::IRONSOURCE);
}

void IronSourceHandler::InterstitialAdLoadFailedEvent(const IronSourceError&) {
    Log::info("IronSource Request Failed");
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialFailed(ADS::IRONSOURCE);
}

void IronSourceHandler::ShowInterstitial() { IronSourceClient::showInterstitial(); }

// Starts no load: the method asks the client whether a video is available now. A request therefore
// ends at once in OnRewardedLoaded or OnRewardedFailed, and the mediation must be prepared to be
// called back before it returns.
void IronSourceHandler::RequestRewardedVideo() {
    AdMediation* m = AdMediation::Instance;
    if (!IronSourceClient::isRewardedVideoAvailable()) {
        Log::info("Ironsource Rewarded Ad Failed");
        if (m) m->OnRewardedFailed(ADS::IRONSOURCE);
        return;
    }
    Log::info("Ironsource Rewarded Ad Loaded");
    if (m) m->OnRewardedLoaded(ADS::IRONSOURCE);
}

void IronSourceHandler::ShowRewardedVideo() { IronSourceClient::showRewardedVideo(); }

// Just remembers the reward. Reporting waits for the close, so the mediation goes on once the
// video has left the screen.
void IronSourceHandler::RewardedVideoAdRewardedEvent(const IronSourcePlacement&) { isRewardAvailable_ = true; }

// Reward, then close: the flag is true, is lowered, and the video counts as finished. A close with
// the flag down counts as broken off. Lowering it here keeps one reward from being credited to the
// next video as well.
void IronSourceHandler::RewardedVideoAdClosedEvent() {
    AdMediation* m = AdMediation::Instance;
    if (isRewardAvailable_) {
        // Lowered before the mediation is called, and even when there is no mediation instance, so
        // the reward cannot carry over.
        isRewardAvailable_ = false;
        if (m) m->OnRewardedVideoFinished();
        return;
    }
    if (m) m->OnRewardVideoMiddleClosed();
}

void IronSourceHandler::request(AdFormat format) {
    format == AdFormat::Interstitial ? RequestInterstitial() : RequestRewardedVideo();
}

bool IronSourceHandler::ready(AdFormat format) const {
    return format == AdFormat::Interstitial ? IsInterstitialLoaded() : IronSourceClient::isRewardedVideoAvailable();
}

void IronSourceHandler::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowInterstitial() : ShowRewardedVideo();
}

// Passes both pausing and resuming on to the client, which has to follow the application's life
// cycle.
void IronSourceHandler::OnApplicationPause(bool paused) { IronSourceClient::onApplicationPause(paused); }

void IronSourceHandler::Reflect(eng::ClassBuilder<IronSourceHandler>& c) {
    c.field("App_ID", &IronSourceHandler::App_ID);
    c.field("isInitialized", &IronSourceHandler::isInitialized);
    c.method("Initialize", &IronSourceHandler::Initialize);
}
