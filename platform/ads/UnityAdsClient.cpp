/*
 * Keeps a state for each placement, Loading, Ready or NoFill, which callers poll through
 * IsReady(). Initialize creates the placements and starts their loads. A fill makes a placement
 * Ready, Show puts it back to Loading, and the end of the show loads it again, while a miss is
 * tried again after a wait. IsReady() answers false until Initialize has run on a supported
 * device.
 */
#include "platform/ads/UnityAdsClient.h"

#include "engine/core/Log.h"

namespace platform::ads {

UnityAdsClient::UnityAdsClient() : Singleton("UnityAds", "Unity Ads") {}

bool UnityAdsClient::isSupported() { return Instance && Instance->supported; }

bool UnityAdsClient::isInitialized() { return Instance && Instance->initialized_; }

void UnityAdsClient::Initialize(const std::string& gameId, bool testMode) {
    UnityAdsClient* c = Instance;
    if (!c || !c->supported || c->initialized_) return;
    c->initialized_ = true;
    c->logEvent("initialise " + gameId + (testMode ? " test" : ""));
    // The placements have to exist before load() is called, because it returns at once for an id
    // it cannot find.
    c->placements_["video"] = {AdKind::Interstitial};
    c->placements_["rewardedVideo"] = {AdKind::Rewarded};
    c->load("video", -1);
    c->load("rewardedVideo", -1);
}

void UnityAdsClient::load(const std::string& id, float delay) {
    auto it = placements_.find(id);
    if (it == placements_.end()) return;
    it->second.state = State::Loading;
    const AdKind kind = it->second.kind;
    const FillPlan::Answer answer = beginLoad(kind);
    // The placement then stays Loading with no retry queued, so IsReady() keeps answering false
    // for it.
    if (answer == FillPlan::Answer::Silent) return;
    // Readiness is only ever polled on the main thread, so the answer lands there.
    laterOnMain(
        [this, id, kind, answer] {
            // Looked up again by id because this runs later. An answer that finds the placement in
            // another state than Loading is dropped, so it cannot overwrite Ready or NoFill.
            auto p = placements_.find(id);
            if (p == placements_.end() || p->second.state != State::Loading) return;
            if (answer == FillPlan::Answer::Fill) {
                p->second.state = State::Ready;
                logEvent(std::string("fill ") + kindName(kind));
            } else {
                p->second.state = State::NoFill;
                logEvent(std::string("fail ") + kindName(kind));
                // NoFill lasts until this retry, whose load() sets the state back to Loading.
                laterOnMain([this, id] { load(id, -1); }, retrySeconds);
            }
        },
        delay);
}

bool UnityAdsClient::IsReady(const std::string& placementId) {
    UnityAdsClient* c = Instance;
    if (!c || !c->initialized_) return false;
    // An unknown id counts as not ready; find() is used because operator[] would add a placement.
    auto it = c->placements_.find(placementId);
    return it != c->placements_.end() && it->second.state == State::Ready;
}

void UnityAdsClient::Show(const std::string& placementId, ShowOptions options) {
    UnityAdsClient* c = Instance;
    auto report = [c, cb = options.resultCallback](ShowResult r) {
        if (cb) c->deliver([&] { cb(r); });
    };
    if (!IsReady(placementId)) {
        if (c) {
            c->logEvent("show " + placementId + " failed");
            report(ShowResult::Failed);
        }
        return;
    }
    // IsReady() has just found this id, so operator[] returns the existing entry and adds none.
    Placement& p = c->placements_[placementId];
    const AdKind kind = p.kind;
    p.state = State::Loading;  // consumed; the service loads the next one when this one closes
    auto cb = options.resultCallback;
    const bool shown = c->present(
        kind,
        [cb](const AdEnd& end) {
            // Any outcome but Completed counts as Skipped; Failed is kept for an ad that did not
            // get on screen.
            if (cb) cb(end.outcome == AdOutcome::Completed ? ShowResult::Finished : ShowResult::Skipped);
        },
        [c, placementId] { c->load(placementId, -1); });
    if (!shown) {
        report(ShowResult::Failed);
        // The state was set to Loading above, so a refused ad is spent as well; this load is what
        // can make the placement ready again.
        c->load(placementId, -1);
    }
}

void UnityAdsClient::Reflect(eng::ClassBuilder<UnityAdsClient>& c) {
    reflectSettings(c);
    c.field("supported", &UnityAdsClient::supported);
    c.field("retrySeconds", &UnityAdsClient::retrySeconds);
}

}  // namespace platform::ads
