/*
 * Plays two kinds of ad behind static calls, each with its own cycle. Initialising with the
 * rewarded unit starts a loop that runs by itself: loadRewarded() makes a video available,
 * showRewardedVideo() spends it, and the end of the show asks for the next. Interstitials move
 * only when the caller asks, from load to ready to show. Results reach the listeners through
 * static events, which the code hands to the client's later(), deliver() or present(). init has to
 * come first, since an interstitial load before it is answered with a failure.
 */
#include "platform/ads/IronSourceClient.h"

#include <algorithm>

namespace platform::ads {

IronSourceClient::IronSourceClient() : Singleton("ironSource", "ironSource") {}

void IronSourceClient::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    IronSourceClient* c = Instance;
    // Only the first call counts; a second one changes nothing, even with other ad units.
    if (!c || c->initialized_) return;
    c->initialized_ = true;
    std::string list;
    // Joins the units for the log: "rewardedvideo" and "interstitial" give
    // "rewardedvideo,interstitial".
    for (const std::string& u : adUnits) list += (list.empty() ? "" : ",") + u;
    c->logEvent("initialise " + appKey + " " + list);
    c->rewardedUnit_ = std::find(adUnits.begin(), adUnits.end(), "rewardedvideo") != adUnits.end();
    if (c->rewardedUnit_) c->loadRewarded(-1);
}

void IronSourceClient::validateIntegration() {
    if (IronSourceClient* c = Instance) c->logEvent("integration valid");
}

// Queues a request for a rewarded video after `delay`, where a negative value means no wait. The
// checks run when the request comes up, not when it is queued.
void IronSourceClient::loadRewarded(float delay) {
    // The service decides itself when to load; the answer is kept on the main thread's side.
    laterOnMain(
        [this] {
            // Requests come from init, from retries and from the end of a show. One that comes up
            // while a load is out or a video is waiting stops here, so it starts no second load.
            if (rewardedLoading_ || rewardedAvailable_) return;
            rewardedLoading_ = true;
            const FillPlan::Answer answer = beginLoad(AdKind::Rewarded);
            // A silent answer leaves rewardedLoading_ set and queues no retry, so later requests
            // stop at the check above.
            if (answer == FillPlan::Answer::Silent) return;
            later([this, answer] {
                rewardedLoading_ = false;
                const bool filled = answer == FillPlan::Answer::Fill;
                logEvent(filled ? "fill rewarded" : "fail rewarded");
                rewardedAvailable_ = filled;
                onRewardedVideoAvailabilityChangedEvent.invoke(filled);
            });
            laterOnMain([this] {
                if (!rewardedAvailable_ && !rewardedLoading_) loadRewarded(retrySeconds);
            });
        },
        delay < 0 ? 0 : delay);
}

void IronSourceClient::loadInterstitial() {
    IronSourceClient* c = Instance;
    if (!c) return;
    if (!c->initialized_) {
        // A load that comes too early is answered through the event, so a caller waiting for ready
        // or failed still hears back.
        c->deliver([] { onInterstitialAdLoadFailedEvent.invoke({508, "init not finished"}); });
        return;
    }
    // No event follows in this case, so a caller who may already have an ad should ask
    // isInterstitialReady() and not wait for another ready event.
    if (c->interstitialLoading_ || c->interstitialReady_) return;
    c->interstitialLoading_ = true;
    const FillPlan::Answer answer = c->beginLoad(AdKind::Interstitial);
    if (answer == FillPlan::Answer::Silent) return;
    c->later([c, answer] {
        // The flags are settled before an event goes out, so a listener that reads them sees the
        // new state, and a repeat load from the failed event is not turned away.
        c->interstitialLoading_ = false;
        if (answer == FillPlan::Answer::Fill) {
            c->interstitialReady_ = true;
            c->logEvent("fill interstitial");
            onInterstitialAdReadyEvent.invoke();
        } else {
            c->logEvent("fail interstitial");
            onInterstitialAdLoadFailedEvent.invoke({509, "No ads to show"});
        }
    });
}

bool IronSourceClient::isInterstitialReady() { return Instance && Instance->interstitialReady_; }

void IronSourceClient::showInterstitial() {
    IronSourceClient* c = Instance;
    if (!c) return;
    if (!c->interstitialReady_) {
        c->logEvent("show interstitial failed");
        c->deliver([] { onInterstitialAdShowFailedEvent.invoke({509, "No ads to show"}); });
        return;
    }
    const bool shown = c->present(AdKind::Interstitial, [](const AdEnd&) { onInterstitialAdClosedEvent.invoke(); });
    // interstitialReady_ is still set here, so a refused interstitial can be shown later.
    if (!shown) {
        c->deliver([] { onInterstitialAdShowFailedEvent.invoke({520, "another advert is on screen"}); });
        return;
    }
    c->interstitialReady_ = false;
    c->deliver([] {
        onInterstitialAdOpenedEvent.invoke();
        onInterstitialAdShowSucceededEvent.invoke();
    });
}

bool IronSourceClient::isRewardedVideoAvailable() { return Instance && Instance->rewardedAvailable_; }

void IronSourceClient::showRewardedVideo() {
    IronSourceClient* c = Instance;
    if (!c) return;
    if (!c->rewardedAvailable_) {
        c->logEvent("show rewarded failed");
        c->deliver([] { onRewardedVideoAdShowFailedEvent.invoke({509, "No ads to show"}); });
        return;
    }
    // Spent before present() is asked, unlike the interstitial's flag: a refused show uses up the
    // video too, which is why the failure path below asks for a new one.
    c->rewardedAvailable_ = false;
    const bool shown = c->present(
        AdKind::Rewarded,
        [](const AdEnd& end) {
            // The order is ended, then the reward if the outcome is Completed, then closed, so a
            // listener knows about the reward before it handles the close.
            onRewardedVideoAdEndedEvent.invoke();
            if (end.outcome == AdOutcome::Completed) onRewardedVideoAdRewardedEvent.invoke(IronSourcePlacement{});
            onRewardedVideoAdClosedEvent.invoke();
            // isRewardedVideoAvailable() turned false when the show was asked for; the event
            // follows only at the close.
            onRewardedVideoAvailabilityChangedEvent.invoke(false);
        },
        [c] { c->loadRewarded(-1); });
    if (!shown) {
        c->deliver([] {
            onRewardedVideoAdShowFailedEvent.invoke({520, "the video could not play"});
            onRewardedVideoAvailabilityChangedEvent.invoke(false);
        });
        c->loadRewarded(-1);
        return;
    }
    c->deliver([] {
        onRewardedVideoAdOpenedEvent.invoke();
        onRewardedVideoAdStartedEvent.invoke();
    });
}

void IronSourceClient::onApplicationPause(bool paused) {
    if (IronSourceClient* c = Instance) {
        // Repeated calls with the same value are dropped. paused_ starts false, so a resume before
        // the first pause logs nothing.
        if (c->paused_ == paused) return;
        c->paused_ = paused;
        c->logEvent(paused ? "pause" : "resume");
    }
}

// The events are static and do not go away with a client instance, so their listeners have to be
// dropped here. An event added to the class needs its own line.
void IronSourceClient::resetEvents() {
    onRewardedVideoAdOpenedEvent.clear();
    onRewardedVideoAdClosedEvent.clear();
    onRewardedVideoAvailabilityChangedEvent.clear();
    onRewardedVideoAdStartedEvent.clear();
    onRewardedVideoAdEndedEvent.clear();
    onRewardedVideoAdRewardedEvent.clear();
    onRewardedVideoAdShowFailedEvent.clear();
    onInterstitialAdReadyEvent.clear();
    onInterstitialAdLoadFailedEvent.clear();
    onInterstitialAdShowSucceededEvent.clear();
    onInterstitialAdShowFailedEvent.clear();
    onInterstitialAdClickedEvent.clear();
    onInterstitialAdOpenedEvent.clear();
    onInterstitialAdClosedEvent.clear();
}

void IronSourceClient::Reflect(eng::ClassBuilder<IronSourceClient>& c) {
    reflectSettings(c);
    c.field("retrySeconds", &IronSourceClient::retrySeconds);
    eng::Registry::instance().addReset(&IronSourceClient::resetEvents);
}

}  // namespace platform::ads
