/*
 * Offers the AppLovin calls as static functions that act on the client instance and do nothing, or
 * return false, without one. Results go back as text messages to a single listener object found by
 * name. Loads answer on the main thread, because sending a message touches engine objects, and
 * each kind of advert has its own loading and ready flags.
 */
#include "platform/ads/AppLovinClient.h"

#include "engine/core/World.h"

namespace platform::ads {

AppLovinClient::AppLovinClient() : Singleton("AppLovin", "AppLovin") {}

void AppLovinClient::SetSdkKey(const std::string& key) {
    if (AppLovinClient* c = Instance) c->sdkKey_ = key;
}

void AppLovinClient::InitializeSdk() {
    AppLovinClient* c = Instance;
    // Repeated calls do nothing. The key is read here for the log, so SetSdkKey has to come first.
    if (!c || c->initialized_) return;
    c->initialized_ = true;
    c->logEvent("initialise " + c->sdkKey_);
}

void AppLovinClient::SetTestAdsEnabled(const std::string& enabled) {
    if (AppLovinClient* c = Instance) c->logEvent("test ads " + enabled);
}

void AppLovinClient::SetUnityAdListener(const std::string& objectName) {
    if (AppLovinClient* c = Instance) c->listener_ = objectName;
}

void AppLovinClient::send(const std::string& message) {
    if (listener_.empty()) return;
    // Looked up by name for each message, so no pointer to the listener is kept; when no such
    // object is found the message is dropped.
    if (eng::GameObject* o = eng::World::current().find(listener_)) o->SendMessage("onAppLovinEventReceived", message);
}

void AppLovinClient::load(AdKind kind) {
    bool& loading = kind == AdKind::Interstitial ? interstitialLoading_ : rewardedLoading_;
    // Before InitializeSdk, or while the same kind is loading, the request is ignored without a
    // log line or a message.
    if (!initialized_ || loading) return;
    loading = true;
    const FillPlan::Answer answer = beginLoad(kind);
    if (answer == FillPlan::Answer::Silent) return;
    laterOnMain([this, kind, answer] {
        const bool inter = kind == AdKind::Interstitial;
        (inter ? interstitialLoading_ : rewardedLoading_) = false;
        if (answer == FillPlan::Answer::Fill) {
            (inter ? interstitialReady_ : rewardedReady_) = true;
            logEvent(std::string("fill ") + kindName(kind));
            send(inter ? "LOADEDINTER" : "LOADEDREWARDED");
        } else {
            logEvent(std::string("fail ") + kindName(kind));
            // The same message serves both kinds, so the listener cannot tell from it which load
            // failed.
            send("LOADFAILED");
        }
    });
}

void AppLovinClient::PreloadInterstitial() {
    if (AppLovinClient* c = Instance) c->load(AdKind::Interstitial);
}

bool AppLovinClient::HasPreloadedInterstitial() { return Instance && Instance->interstitialReady_; }

void AppLovinClient::ShowInterstitial() {
    AppLovinClient* c = Instance;
    if (!c) return;
    if (!c->interstitialReady_) {
        c->logEvent("show interstitial failed");
        return;
    }
    // HIDDENINTER goes in the last argument, which runs on the main thread; the close callback
    // before it may run on a worker. If the show is refused, the interstitial stays ready.
    if (!c->present(AdKind::Interstitial, nullptr, [c] { c->send("HIDDENINTER"); })) return;
    c->interstitialReady_ = false;
    c->send("DISPLAYEDINTER");
}

void AppLovinClient::LoadRewardedInterstitial() {
    if (AppLovinClient* c = Instance) c->load(AdKind::Rewarded);
}

bool AppLovinClient::IsIncentInterstitialReady() { return Instance && Instance->rewardedReady_; }

void AppLovinClient::ShowRewardedInterstitial() {
    AppLovinClient* c = Instance;
    if (!c) return;
    if (!c->rewardedReady_) {
        c->logEvent("show rewarded failed");
        return;
    }
    c->rewardedReady_ = false;
    // Shared by the two callbacks below: the first, possibly on a worker thread, stores how the
    // video ended, and the second reads it on the main thread after the close has been reported.
    auto outcome = std::make_shared<AdOutcome>(AdOutcome::Completed);
    const bool shown = c->present(
        AdKind::Rewarded, [outcome](const AdEnd& end) { *outcome = end.outcome; },
        [c, outcome] {
            c->send("VIDEOSTOPPED");
            // Any ending other than Completed, a skip included, is reported as USERCLOSEDEARLY.
            c->send(*outcome == AdOutcome::Completed ? "REWARDAPPROVED" : "USERCLOSEDEARLY");
            c->send("HIDDENREWARDED");
        });
    if (!shown) return;
    c->send("DISPLAYEDREWARDED");
    c->send("VIDEOBEGAN");
}

void AppLovinClient::Reflect(eng::ClassBuilder<AppLovinClient>& c) { reflectSettings(c); }

}  // namespace platform::ads
