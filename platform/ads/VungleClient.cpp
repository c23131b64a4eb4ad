/*
 * Runs ads by placement id, with a loading and an available flag for each id, both guarded by one
 * lock. loadAd marks the id as loading, the answer sets whether it is available and is announced
 * through adPlayableEvent, and playAd spends it. Nothing reloads by itself: after a miss or a show
 * the caller has to call loadAd again.
 */
#include "platform/ads/VungleClient.h"

#include <algorithm>

namespace platform::ads {

VungleClient::VungleClient() : Singleton("Vungle", "Vungle") {}

// An id counts as an interstitial unless rewardedPlacements lists it, so an unknown id is one too.
AdKind VungleClient::kindOf(const std::string& id) const {
    return std::find(rewardedPlacements.begin(), rewardedPlacements.end(), id) != rewardedPlacements.end()
               ? AdKind::Rewarded
               : AdKind::Interstitial;
}

void VungleClient::init(const std::string& appId, const std::vector<std::string>& placements) {
    VungleClient* c = Instance;
    if (!c || c->initialized_) return;
    std::string list;
    for (const std::string& p : placements) list += (list.empty() ? "" : ",") + p;
    c->logEvent("initialise " + appId + " " + list);
    c->later([c] {
        // Set when the service answers and before the event, so a listener already finds the
        // client initialised.
        c->initialized_ = true;
        onInitializeEvent.invoke();
    });
}

void VungleClient::loadAd(const std::string& id) {
    VungleClient* c = Instance;
    if (!c) return;
    {
        // The check and the mark share one lock, so two threads loading the same id cannot both
        // get through. An id seen for the first time reads as false in both maps and passes.
        std::lock_guard guard(c->lock_);
        if (c->loading_[id] || c->available_[id]) return;
        c->loading_[id] = true;
    }
    const AdKind kind = c->kindOf(id);
    const FillPlan::Answer answer = c->beginLoad(kind);
    if (answer == FillPlan::Answer::Silent) return;
    c->later([c, id, kind, answer] {
        const bool playable = answer == FillPlan::Answer::Fill;
        {
            std::lock_guard guard(c->lock_);
            c->loading_[id] = false;
            c->available_[id] = playable;
        }
        // The lock is released by now, because a listener may call isAdvertAvailable() or
        // playAd(), which take it again.
        c->logEvent(std::string(playable ? "fill " : "fail ") + kindName(kind));
        adPlayableEvent.invoke(id, playable);
    });
}

bool VungleClient::isAdvertAvailable(const std::string& id) {
    VungleClient* c = Instance;
    if (!c) return false;
    std::lock_guard guard(c->lock_);
    auto it = c->available_.find(id);
    return it != c->available_.end() && it->second;
}

void VungleClient::playAd(const std::string& id) {
    VungleClient* c = Instance;
    if (!c) return;
    // This case is only logged and raises no event, unlike a refused present() further down.
    if (!isAdvertAvailable(id)) {
        c->logEvent("show " + std::string(kindName(c->kindOf(id))) + " failed");
        return;
    }
    {
        std::lock_guard guard(c->lock_);
        // Spent before present() is asked, so a refused show uses up the ad too.
        c->available_[id] = false;
    }
    const bool shown = c->present(c->kindOf(id), [id](const AdEnd& end) {
        onAdFinishedEvent.invoke(id, AdFinishedEventArgs{end.outcome == AdOutcome::Completed, end.watched});
    });
    // Listeners hear a start only for an ad that was presented. A refusal gives them a finish with
    // false and 0, and no start before it.
    if (shown)
        c->deliver([id] { onAdStartedEvent.invoke(id); });
    else
        c->deliver([id] { onAdFinishedEvent.invoke(id, AdFinishedEventArgs{false, 0}); });
}

void VungleClient::onPause() {
    if (VungleClient* c = Instance) {
        c->paused_ = true;
        c->logEvent("pause");
    }
}

void VungleClient::onResume() {
    if (VungleClient* c = Instance) {
        c->paused_ = false;
        c->logEvent("resume");
    }
}

bool VungleClient::isPaused() { return Instance && Instance->paused_; }

void VungleClient::resetEvents() {
    onInitializeEvent.clear();
    adPlayableEvent.clear();
    onAdStartedEvent.clear();
    onAdFinishedEvent.clear();
}

void VungleClient::Reflect(eng::ClassBuilder<VungleClient>& c) {
    reflectSettings(c);
    c.field("rewardedPlacements", &VungleClient::rewardedPlacements);
    // The events are static, so their listeners are cleared through a registered reset and not
    // with any one client.
    eng::Registry::instance().addReset(&VungleClient::resetEvents);
}

}  // namespace platform::ads
