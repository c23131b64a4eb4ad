/*
 * Loads and shows interstitial and rewarded adverts by walking a configured list of networks, with
 * one set of steps working on two pipelines. A request picks a start entry and attempts it; a
 * failure report, a missing adapter or a timeout leads to failover, which picks the next entry and
 * attempts again. A pipeline's state is either a phase (NONE, LOADING, NEWREQUEST) or the network
 * whose advert is loaded, and a new attempt starts only from NONE or NEWREQUEST. Showing an advert
 * returns the state to NONE, which makes room for the next request.
 */
#include "framework/core/AdMediation.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/core/BaseData.h"
#include "framework/core/BridgeManager_Nimbrel.h"
#include "framework/core/MainThread.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"

using eng::Log;

// What tells the two kinds apart: their texts, where the configuration keeps their walk, and
// the two places where their walks differ.
struct AdPipelineKind {
    AdFormat format;
    const char* name;   // "interstitial"
    const char* title;  // "Interstitial"
    const char* anAd;   // what a network has to offer
    // Pointers to members rather than values: the walk applies them to whatever configuration is
    // current, so nothing is copied from one that may not have arrived yet.
    std::vector<ADS> BaseData::*list;
    ADSHOWINGTYPE BaseData::*showing;
    int32_t BaseData::*primaries;
    // Rewarded attempts do nothing in a run that started offline; interstitial adapters
    // check that themselves.
    bool onlineOnly;
    // An interstitial entry that names no network restarts the walk at the top; a rewarded
    // one is passed over (left as it stands it would hold the pipeline at LOADING for good).
    bool restartOnNonNetwork;
};

namespace {

const AdPipelineKind kInterstitial{AdFormat::Interstitial,
                                   "interstitial",
                                   "Interstitial",
                                   "an ad",
                                   &BaseData::InterstitialAds,
                                   &BaseData::InterstitialAdsShowingType,
                                   &BaseData::BackupRotationalInterstitialAdsCount,
                                   false,
                                   true};
const AdPipelineKind kRewarded{AdFormat::Rewarded,
                               "rewarded video",
                               "Rewarded video",
                               "a video",
                               &BaseData::RewardVideoAds,
                               &BaseData::RewardedAdsShowingType,
                               &BaseData::BackupRotationalRewardedAdsCount,
                               true,
                               false};

// Values come from configuration integers and may lie outside the enum. A negative one becomes a
// huge size_t, so the single upper check covers both ends.
std::string networkName(ADS a) {
    static const char* const names[] = {"NIMBREL",  "UNITY",    "ADMOB", "VUNGLE",  "IRONSOURCE",
                                        "FACEBOOK", "APPLOVIN", "NONE",  "LOADING", "NEWREQUEST"};
    const auto i = static_cast<size_t>(a);
    return i < std::size(names) ? names[i] : "?";
}

// Relies on the enum keeping its networks contiguous from UNITY (1) to APPLOVIN (6); NIMBREL (0)
// is deliberately outside the range and counts as no network here.
bool isNetwork(ADS a) { return a >= ADS::UNITY && a <= ADS::APPLOVIN; }
// NONE means no pass is under way, NEWREQUEST that a pass is between two entries. Both let an
// attempt start, but only NONE makes it forget which entries were tried.
bool idle(ADS a) { return a == ADS::NONE || a == ADS::NEWREQUEST; }

const std::vector<ADS>* listOf(const AdPipeline& p) {
    const BaseData* c = AdMediation::config();
    return c ? &(c->*(p.kind.list)) : nullptr;
}

}  // namespace

// Each pipeline refers to its static rotation counter, so the rotation carries on when this
// component is destroyed and another is created.
AdMediation::AdMediation()
    : interstitial_{kInterstitial, RotationInterstitialAdsPreference},
      rewarded_{kRewarded, RotationRewardedAdsPreference} {}

// ---------------------------------------------------------------- lifecycle

bool AdMediation::online() { return PluginManager::Instance && PluginManager::Instance->isInternetAvailable; }

const BaseData* AdMediation::config() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->BaseData ? h->BaseData.get() : nullptr;
}

void AdMediation::toMainThread(std::function<void()> work) { MainThread::CallWhileFrozen(std::move(work)); }

void AdMediation::Update() {
    // Real frame time: a request made from a paused screen (time scale 0) still runs out.
    checkDeadline(interstitial_, eng::Time::unscaledDeltaTime);
    checkDeadline(rewarded_, eng::Time::unscaledDeltaTime);
}

// The wait is set to 0 by each attempt, so every network asked gets the full time: with 30
// seconds, three silent networks hold a pass for about 90.
void AdMediation::checkDeadline(AdPipeline& p, float dt) {
    if (p.state != ADS::LOADING) return;
    p.waited += dt;
    if (p.waited <= requestTimeOut) return;
    Log::warning(std::string(p.kind.title) + " request to " + networkName(askedNetwork(p)) +
                 " not answered in time; trying the next network");
    failover(p);
}

// The entry is looked up in the current list and not remembered, so the index is checked against
// that list's present size.
ADS AdMediation::askedNetwork(const AdPipeline& p) {
    const std::vector<ADS>* list = listOf(p);
    if (!list || p.index < 0 || p.index >= static_cast<int32_t>(list->size())) return ADS::NONE;
    return (*list)[p.index];
}

// ---------------------------------------------------------------- game-facing operations

void AdMediation::RequestInterstitial() { request(interstitial_); }

void AdMediation::RequestRewardedVideoAd() { request(rewarded_); }

// Without a configuration there is no list to walk and the request is dropped. Both rotating types
// start through rotate; they differ there and in failover.
void AdMediation::request(AdPipeline& p) {
    const BaseData* c = config();
    if (!c) return;
    if (c->*(p.kind.showing) == ADSHOWINGTYPE::NORMAL)
        attempt(p, 0);
    else
        rotate(p);
}

void AdMediation::ShowLevelCompletedInterstitialAd() {
    const BaseData* c = config();
    showDelayed(c ? c->AdsDelay.LevelCompletedDelay : 0, "Level_Completed");
}

void AdMediation::ShowLevelFailedInterstitialAd() {
    const BaseData* c = config();
    showDelayed(c ? c->AdsDelay.LevelFailedDelay : 0, "Level_Failed");
}

void AdMediation::ShowPauseToHomeInterstitalAd() {
    const BaseData* c = config();
    showDelayed(c ? c->AdsDelay.LevelCompletedDelay : 0, "Pause_To_Home");
}

// The page is reported at once, without waiting for the delay or for an advert to be shown.
void AdMediation::showDelayed(float delay, const char* page) {
    StartCoroutine(delayedShow(delay));
    if (PluginManager::Instance) PluginManager::Instance->SetReachedPage(page);
}

eng::Routine AdMediation::delayedShow(float delay) {
    if (!online()) co_return;
    // Started routines are first resumed in the next frame, so even a delay of 0 lasts a frame.
    co_await eng::WaitForSeconds{delay};
    // The connection is checked again inside this call, since it can be lost during the wait.
    ShowInterstialAd();
}

void AdMediation::ShowInterstialAd() {
    if (!online()) return;
    if (isNetwork(LoadedAd))
        if (AdNetwork* n = AdNetwork::find(LoadedAd); n && n->ready(AdFormat::Interstitial))
            n->show(AdFormat::Interstitial);
    // A request still running keeps its LOADING state, including one that the show call itself may
    // have started. Anything else becomes NONE, even when nothing could be shown, so that a stale
    // network value does not block later requests.
    if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

void AdMediation::ShowRewardedVideoAd(RewardType_Nimbrel placement) {
    if (!online()) {
        if (PluginManager* pm = PluginManager::Instance) pm->ShowToast("Network Not Available");
        return;
    }
    if (!isNetwork(LoadedRewardedAd)) {
        noRewardedVideo();
        return;
    }
    const std::vector<ADS>* list = listOf(rewarded_);
    // Stored before the show because the finished video is handled later, from a queued call that
    // reads the placement from this field.
    RewardPlacement = placement;
    RewardedVideoAdsCount = list ? static_cast<int32_t>(list->size()) : 0;
    AdNetwork* n = AdNetwork::find(LoadedRewardedAd);
    if (!n || !n->ready(AdFormat::Rewarded)) {
        Log::warning("Rewarded video of " + networkName(LoadedRewardedAd) + " is no longer there");
        // Cleared before the game is told, so that a new request made in response finds the
        // pipeline idle and is not refused.
        LoadedRewardedAd = ADS::NONE;
        noRewardedVideo();
        return;
    }
    n->show(AdFormat::Rewarded);
    if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

void AdMediation::noRewardedVideo() {
    if (PluginManager* pm = PluginManager::Instance) pm->ShowToast("No Ads please try later...");
    if (BridgeManager_Nimbrel::Instance) BridgeManager_Nimbrel::Instance->OnNoRewardedVideoAdsFound();
}

// ---------------------------------------------------------------- attempts and failover

void AdMediation::RequestRotationInterstitialAd() { rotate(interstitial_); }

void AdMediation::RequestRotationRewardedAd() { rotate(rewarded_); }

void AdMediation::rotate(AdPipeline& p) {
    const BaseData* c = config();
    if (!c) return;
    const int32_t b = c->*(p.kind.primaries);
    // The counter starts at -1, so the first request uses entry 0. A ROTATIONAL list of three then
    // gives 0, 1, 2, 0; BACKUP_ROTATIONAL with two primaries starts at 0, 1, 0, 1 however long the
    // list is.
    p.rotation += 1;
    if (c->*(p.kind.showing) == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        p.countInGame = 1;
        if (p.rotation >= b) p.rotation = 0;
    }
    // Also needed after the check against the primaries, whose configured count may exceed the
    // list. An empty list gives 0, which the attempt then rejects.
    if (p.rotation >= static_cast<int32_t>((c->*(p.kind.list)).size())) p.rotation = 0;
    attempt(p, p.rotation);
}

void AdMediation::RequestInterstitial(int32_t index) { attempt(interstitial_, index); }

void AdMediation::RequestRewardedVideoAd(int32_t index) { attempt(rewarded_, index); }

void AdMediation::attempt(AdPipeline& p, int32_t index) {
    if (p.kind.onlineOnly && !online()) return;
    if (!idle(p.state)) return;  // a request is running or an advert waits to be shown
    // Must be read before the state is overwritten. Failover arrives with NEWREQUEST, so the tried
    // marks survive from one entry to the next.
    const bool newPass = p.state == ADS::NONE;
    p.state = ADS::LOADING;
    const std::vector<ADS>* list = listOf(p);
    const int32_t n = list ? static_cast<int32_t>(list->size()) : 0;
    if (newPass) p.tried.assign(static_cast<size_t>(n), false);
    if (index < 0 || index >= n) {
        p.state = ADS::NONE;
        return;
    }
    // Reaching a tried entry means the walk has come round: in a list of three started at 1, the
    // entries 1, 2 and 0 fail and the return to 1 ends the pass.
    if (p.tried[index]) {
        Log::info(std::string("Every ") + p.kind.name + " network of the list was tried; none has " + p.kind.anAd);
        p.state = ADS::NONE;
        return;
    }
    p.tried[index] = true;
    p.index = index;
    p.waited = 0;
    const ADS network = (*list)[index];
    if (isNetwork(network)) {
        Log::info(std::string("Requesting ") + p.kind.name + " from " + networkName(network));
        // State, index and wait are set by now because an adapter may report back from inside this
        // call, and that report is matched against them. A failure can then run the next attempt
        // nested in this one, so nothing may touch the pipeline afterwards.
        if (AdNetwork* adapter = AdNetwork::find(network)) return adapter->request(p.kind.format);
        Log::warning(networkName(network) + " adapter is not in this build; trying the next network");
        failover(p);
        return;
    }
    if (p.kind.restartOnNonNetwork) {
        // NEWREQUEST keeps the tried marks, so if the top entry was already asked in this pass,
        // the restart ends the pass instead of looping.
        p.state = ADS::NEWREQUEST;
        p.index = 0;
        attempt(p, 0);
        return;
    }
    Log::warning(std::string(p.kind.title) + " list entry " + std::to_string(index) + " (" + networkName(network) +
                 ") names no network; passed over");
    failover(p);
}

void AdMediation::failover(AdPipeline& p) {
    const BaseData* c = config();
    if (!c) {
        p.state = ADS::NONE;
        return;
    }
    const int32_t b = c->*(p.kind.primaries);
    const int32_t n = static_cast<int32_t>((c->*(p.kind.list)).size());
    // LOADING would make the next attempt return at once, and NONE would clear the tried marks and
    // let failing networks go round forever.
    p.state = ADS::NEWREQUEST;
    p.index += 1;
    // The primaries are finished first, then the backups in order. With two primaries in a list of
    // four, started at entry 1: index 2 with count 1 wraps to 0, then count 2 jumps to entry 2,
    // then 3, giving 1, 0, 2, 3. The next step returns to 0, which was tried, and the pass ends.
    if (c->*(p.kind.showing) == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        if (p.index == b && p.countInGame < b)
            p.index = 0;
        else if (p.countInGame == b)
            p.index = b;
        if (p.countInGame == n)
            p.countInGame = 1;
        else
            p.countInGame += 1;
    }
    if (p.index >= n) p.index = 0;
    // The next rotating request continues from the entry the walk reached, not from where this
    // pass began.
    p.rotation = p.index;
    attempt(p, p.index);
}

// ---------------------------------------------------------------- reports from the adapters

void AdMediation::OnInterstitialLoaded(ADS network) { loaded(interstitial_, network); }

void AdMediation::OnInterstitialFailed(ADS network) { failed(interstitial_, network); }

void AdMediation::OnRewardedLoaded(ADS network) { loaded(rewarded_, network); }

void AdMediation::OnRewardedFailed(ADS network) { failed(rewarded_, network); }

void AdMediation::loaded(AdPipeline& p, ADS network) {
    if (p.state == network) return;
    const bool asked = p.state == ADS::LOADING && askedNetwork(p) == network;
    // An unasked advert is still accepted while the pipeline is idle: if UNITY answers after its
    // pass ended at NONE, it becomes the loaded network and can be shown. During another network's
    // request, or with another advert loaded, the report is only logged.
    if (!asked && !idle(p.state)) {
        Log::info("Late " + std::string(p.kind.name) + " from " + networkName(network) + " kept by its network");
        return;
    }
    p.state = network;
}

void AdMediation::failed(AdPipeline& p, ADS network) {
    // Without this check, a late failure from a network that had timed out would abandon the
    // request now running with the next one.
    if (p.state != ADS::LOADING || askedNetwork(p) != network) {
        Log::info("Late " + std::string(p.kind.name) + " failure from " + networkName(network) + " ignored");
        return;
    }
    failover(p);
}

// ---------------------------------------------------------------- rewarded outcomes

void AdMediation::OnRewardedVideoFinished() {
    // The lambda captures nothing and looks the instance up when it runs, since the component may
    // be gone by then.
    toMainThread([] {
        if (AdMediation* m = Instance) m->mainThreadRewardedFinished();
    });
}

void AdMediation::mainThreadRewardedFinished() {
    if (BridgeManager_Nimbrel::Instance) {
        BridgeManager_Nimbrel::Instance->MainThreadOnRewardedFinished(RewardPlacement);
        return;
    }
    // With no bridge to handle the outcome, a game frozen for the video is set running again here
    // and the next video is requested.
    if (eng::Time::timeScale == 0) eng::Time::timeScale = 1;
    RequestRewardedVideoAd();
    Log::info("On Rewarded Video Finished:::" + RewardTypeName(RewardPlacement));
}

void AdMediation::OnRewardVideoMiddleClosed() {
    if (BridgeManager_Nimbrel::Instance)
        BridgeManager_Nimbrel::Instance->OnRewardVideoMiddleClosed();
    else
        RequestRewardedVideoAd();
}

void AdMediation::OnNoAdsFound() {
    if (PluginManager::Instance) PluginManager::Instance->DismissLoading();
}

// ---------------------------------------------------------------- registration

void AdMediation::Reflect(eng::ClassBuilder<AdMediation>& c) {
    c.field("requestTimeOut", &AdMediation::requestTimeOut);
    c.field("menuAdTimeOut", &AdMediation::menuAdTimeOut);
    // The pipelines' fields, under the names scenes and tools know them by.
    const auto pipelineField = [&c]<class V>(const char* name, V AdPipeline::*member, bool rewarded) {
        // LoadedAd and its siblings are reference members, and C++ has no pointers to those, so
        // accessors reach the pipeline field itself.
        c.template property<V>(
            name, [=](const AdMediation& m) { return (rewarded ? m.rewarded_ : m.interstitial_).*member; },
            [=](AdMediation& m, V v) { (rewarded ? m.rewarded_ : m.interstitial_).*member = v; });
    };
    pipelineField("LoadedAd", &AdPipeline::state, false);
    pipelineField("RequestInterstitialIndex", &AdPipeline::index, false);
    pipelineField("BackupRotationalInterstitialAdsCountInGame", &AdPipeline::countInGame, false);
    pipelineField("LoadedRewardedAd", &AdPipeline::state, true);
    pipelineField("RewardedVideoAdIndex", &AdPipeline::index, true);
    pipelineField("BackupRotationalRewardedAdsCountInGame", &AdPipeline::countInGame, true);
    c.field("RewardPlacement", &AdMediation::RewardPlacement);
    c.staticField("RotationInterstitialAdsPreference", &AdMediation::RotationInterstitialAdsPreference, -1);
    c.staticField("RotationRewardedAdsPreference", &AdMediation::RotationRewardedAdsPreference, -1);
    // The same statics under the owner the game's documentation gives them.
    eng::StaticsBuilder("PluginManager")
        .staticField("RotationInterstitialAdsPreference", &AdMediation::RotationInterstitialAdsPreference, -1)
        .staticField("RotationRewardedAdsPreference", &AdMediation::RotationRewardedAdsPreference, -1);

    // The cast picks the overload without an index; the bare name would be ambiguous.
    c.method("RequestInterstitial", static_cast<void (AdMediation::*)()>(&AdMediation::RequestInterstitial));
    c.method("RequestRewardedVideoAd", static_cast<void (AdMediation::*)()>(&AdMediation::RequestRewardedVideoAd));
    c.method("ShowLevelCompletedInterstitialAd", &AdMediation::ShowLevelCompletedInterstitialAd);
    c.method("ShowLevelFailedInterstitialAd", &AdMediation::ShowLevelFailedInterstitialAd);
    c.method("ShowPauseToHomeInterstitalAd", &AdMediation::ShowPauseToHomeInterstitalAd);
    c.method("ShowRewardedVideoAd", &AdMediation::ShowRewardedVideoAd);
    c.method("ShowInterstialAd", &AdMediation::ShowInterstialAd);
    c.method("RequestRotationInterstitialAd", &AdMediation::RequestRotationInterstitialAd);
    c.method("RequestRotationRewardedAd", &AdMediation::RequestRotationRewardedAd);
    c.method("OnRewardedVideoFinished", &AdMediation::OnRewardedVideoFinished);
    c.method("OnRewardVideoMiddleClosed", &AdMediation::OnRewardVideoMiddleClosed);
    c.method("OnNoAdsFound", &AdMediation::OnNoAdsFound);
}
