/*
 * Loads and shows rewarded videos through one shared object, created on first use and replaced
 * after a reset. Loads are answered later through the client; a show ends in OnAdClosed whether or
 * not the video could play, with OnAdRewarded before it only when the outcome is Completed.
 */
#include "platform/ads/AdMobRewardBasedVideoAd.h"

#include <mutex>

namespace platform::ads {

namespace {
std::mutex sharedLock;
// Callers must hold sharedLock while they read or replace the pointer returned by reference.
std::shared_ptr<AdMobRewardBasedVideoAd>& shared() {
    static std::shared_ptr<AdMobRewardBasedVideoAd> s;
    return s;
}
}  // namespace

std::shared_ptr<AdMobRewardBasedVideoAd> AdMobRewardBasedVideoAd::Instance() {
    std::lock_guard guard(sharedLock);
    if (!shared()) shared() = std::make_shared<AdMobRewardBasedVideoAd>();
    return shared();
}

// Code still holding the old pointer keeps that object alive, but the next Instance() call makes a
// new one with no handlers and nothing loaded.
void AdMobRewardBasedVideoAd::resetShared() {
    std::lock_guard guard(sharedLock);
    shared().reset();
}

void AdMobRewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
    AdMobClient* client = AdMobClient::Instance;
    if (!client) {
        OnAdFailedToLoad.invoke({"AdMob is not available"});
        return;
    }
    if (loading_) return;
    loading_ = true;
    const FillPlan::Answer answer = client->beginLoad(AdKind::Rewarded);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AdMobRewardBasedVideoAd> self = weak_from_this();
    client->later([self, answer, client] {
        auto ad = self.lock();
        if (!ad) return;
        ad->loading_ = false;
        if (answer == FillPlan::Answer::Fill) {
            ad->loaded_ = true;
            client->logEvent("fill rewarded");
            ad->OnAdLoaded.invoke();
        } else {
            client->logEvent("fail rewarded");
            ad->OnAdFailedToLoad.invoke({"No fill"});
        }
    });
}

void AdMobRewardBasedVideoAd::Show() {
    AdMobClient* client = AdMobClient::Instance;
    if (!client || !loaded_) {
        if (client) client->logEvent("show rewarded failed");
        return;
    }
    // Cleared before present(), so the video is used up even when it cannot play and a new load is
    // needed; an interstitial keeps its load in that case.
    loaded_ = false;
    std::weak_ptr<AdMobRewardBasedVideoAd> self = weak_from_this();
    const bool shown = client->present(AdKind::Rewarded, [self](const AdEnd& end) {
        auto ad = self.lock();
        if (!ad) return;
        // The reward comes before the close, so a close handler can already know whether it was
        // earned.
        if (end.outcome == AdOutcome::Completed) ad->OnAdRewarded.invoke(Reward{});
        ad->OnAdClosed.invoke();
    });
    if (shown) {
        client->deliver([this] {
            OnAdOpening.invoke();
            OnAdStarted.invoke();
        });
    } else {
        // The video could not play: the service closes it at once, without a reward.
        client->deliver([this] { OnAdClosed.invoke(); });
    }
}

}  // namespace platform::ads
