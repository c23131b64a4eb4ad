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
#include "framework/core/ads/AdmobHandler_Nimbrel.h"
#include "framework/core/ads/AppLovinAdsHandler.h"
#include "framework/core/ads/FacebookAdsHandler.h"
#include "framework/core/ads/IronSourceHandler.h"
#include "framework/core/ads/UnityAdsHandler_Nimbrel.h"
#include "framework/core/ads/VungleAdHandler_Nimbrel.h"

using eng::Log;

namespace {

const char* networkName(ADS a) {
    switch (a) {
        case ADS::NIMBREL:
            return "NIMBREL";
        case ADS::UNITY:
            return "UNITY";
        case ADS::ADMOB:
            return "ADMOB";
        case ADS::VUNGLE:
            return "VUNGLE";
        case ADS::IRONSOURCE:
            return "IRONSOURCE";
        case ADS::FACEBOOK:
            return "FACEBOOK";
        case ADS::APPLOVIN:
            return "APPLOVIN";
        case ADS::NONE:
            return "NONE";
        case ADS::LOADING:
            return "LOADING";
        case ADS::NEWREQUEST:
            return "NEWREQUEST";
    }
    return "?";
}

bool isNetwork(ADS a) { return a >= ADS::UNITY && a <= ADS::APPLOVIN; }
bool idle(ADS a) { return a == ADS::NONE || a == ADS::NEWREQUEST; }

void missing(const char* adapter) {
    Log::warning(std::string(adapter) + " is not in this build; trying the next network");
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

bool AdMediation::online() { return PluginManager::Instance && PluginManager::Instance->isInternetAvailable; }

const BaseData* AdMediation::config() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->BaseData ? h->BaseData.get() : nullptr;
}

void AdMediation::toMainThread(std::function<void()> work) { MainThread::CallWhileFrozen(std::move(work)); }

void AdMediation::Update() {
    const float dt = eng::Time::unscaledDeltaTime;
    if (LoadedAd == ADS::LOADING) {
        interstitialWaited_ += dt;
        if (interstitialWaited_ > requestTimeOut) {
            Log::warning(std::string("Interstitial request to ") + networkName(currentInterstitialNetwork()) +
                         " not answered in time; trying the next network");
            interstitialFailover();
        }
    }
    if (LoadedRewardedAd == ADS::LOADING) {
        rewardedWaited_ += dt;
        if (rewardedWaited_ > requestTimeOut) {
            Log::warning(std::string("Rewarded video request to ") + networkName(currentRewardedNetwork()) +
                         " not answered in time; trying the next network");
            rewardedFailover();
        }
    }
}

ADS AdMediation::currentInterstitialNetwork() const {
    const BaseData* c = config();
    if (!c || RequestInterstitialIndex < 0 ||
        RequestInterstitialIndex >= static_cast<int32_t>(c->InterstitialAds.size()))
        return ADS::NONE;
    return c->InterstitialAds[RequestInterstitialIndex];
}

ADS AdMediation::currentRewardedNetwork() const {
    const BaseData* c = config();
    if (!c || RewardedVideoAdIndex < 0 || RewardedVideoAdIndex >= static_cast<int32_t>(c->RewardVideoAds.size()))
        return ADS::NONE;
    return c->RewardVideoAds[RewardedVideoAdIndex];
}

// ---------------------------------------------------------------- game-facing operations

void AdMediation::RequestInterstitial() {
    const BaseData* c = config();
    if (!c) return;
    if (c->InterstitialAdsShowingType == ADSHOWINGTYPE::NORMAL)
        RequestInterstitial(0);
    else
        RequestRotationInterstitialAd();
}

void AdMediation::RequestRewardedVideoAd() {
    const BaseData* c = config();
    if (!c) return;
    if (c->RewardedAdsShowingType == ADSHOWINGTYPE::NORMAL)
        RequestRewardedVideoAd(0);
    else
        RequestRotationRewardedAd();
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

void AdMediation::showDelayed(float delay, const char* page) {
    StartCoroutine(delayedShow(delay));
    if (PluginManager::Instance) PluginManager::Instance->SetReachedPage(page);
}

eng::Routine AdMediation::delayedShow(float delay) {
    if (!online()) co_return;
    // Started routines are first resumed in the next frame, so even a delay of 0 lasts a frame.
    co_await eng::WaitForSeconds{delay};
    ShowInterstialAd();
}

void AdMediation::ShowInterstialAd() {
    if (!online()) return;
    switch (LoadedAd) {
        case ADS::UNITY:
            if (auto* u = UnityAdsHandler_Nimbrel::Instance;
                u && u->IsAdReady(UnityAdsHandler_Nimbrel::SKIPPABLE_VIDEO))
                u->ShowVideoAd();
            break;
        case ADS::ADMOB:
            if (auto* a = AdmobHandler_Nimbrel::Instance; a && a->IsInterstitialLoaded()) a->ShowInterstialAd();
            break;
        case ADS::VUNGLE:
            if (auto* v = VungleAdHandler_Nimbrel::Instance; v && v->InterstialIsLoaded) {
                v->InterstialIsLoaded = false;
                v->ShowAd(v->SkippableAdPlacementID);
            }
            break;
        case ADS::IRONSOURCE:
            if (auto* i = IronSourceHandler::Instance; i && i->IsInterstitialLoaded()) i->ShowInterstitial();
            break;
        case ADS::FACEBOOK:
            if (auto* f = FacebookAdsHandler::Instance; f && f->isInterstitialLoaded()) f->ShowInterstitial();
            break;
        case ADS::APPLOVIN:
            if (auto* l = AppLovinAdsHandler::Instance; l && l->isInterstitialReady()) l->ShowInterstitial();
            break;
        default:
            break;
    }
    if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

void AdMediation::ShowRewardedVideoAd(RewardType_Nimbrel placement) {
    PluginManager* pm = PluginManager::Instance;
    if (!online()) {
        if (pm) pm->ShowToast("Network Not Available");
        return;
    }
    if (!isNetwork(LoadedRewardedAd)) {
        if (pm) pm->ShowToast("No Ads please try later...");
        if (BridgeManager_Nimbrel::Instance) BridgeManager_Nimbrel::Instance->OnNoRewardedVideoAdsFound();
        return;
    }
    const BaseData* c = config();
    RewardPlacement = placement;
    RewardedVideoAdsCount = c ? static_cast<int32_t>(c->RewardVideoAds.size()) : 0;
    if (RewardedVideoAdIndex < 0 || RewardedVideoAdIndex >= RewardedVideoAdsCount) return;
    switch (c->RewardVideoAds[RewardedVideoAdIndex]) {
        case ADS::UNITY:
            if (auto* u = UnityAdsHandler_Nimbrel::Instance) u->ShowRewardedVideo();
            break;
        case ADS::ADMOB:
            if (auto* a = AdmobHandler_Nimbrel::Instance) a->ShowRewardedVideo();
            break;
        case ADS::VUNGLE:
            if (auto* v = VungleAdHandler_Nimbrel::Instance) v->ShowRewardedVideo();
            break;
        case ADS::IRONSOURCE:
            if (auto* i = IronSourceHandler::Instance) i->ShowRewardedVideo();
            break;
        case ADS::FACEBOOK:
            if (auto* f = FacebookAdsHandler::Instance) f->ShowRewardedVideo();
            break;
        case ADS::APPLOVIN:
            if (auto* l = AppLovinAdsHandler::Instance) l->ShowRewardedVideoAd();
            break;
        default:
            break;
    }
    if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

// ---------------------------------------------------------------- attempts and failover

void AdMediation::RequestRotationInterstitialAd() {
    const BaseData* c = config();
    if (!c) return;
    const int32_t b = c->BackupRotationalInterstitialAdsCount;
    RotationInterstitialAdsPreference += 1;
    if (c->InterstitialAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalInterstitialAdsCountInGame = 1;
        if (RotationInterstitialAdsPreference >= b) RotationInterstitialAdsPreference = 0;
    }
    if (RotationInterstitialAdsPreference >= static_cast<int32_t>(c->InterstitialAds.size()))
        RotationInterstitialAdsPreference = 0;
    RequestInterstitial(RotationInterstitialAdsPreference);
}

void AdMediation::RequestRotationRewardedAd() {
    const BaseData* c = config();
    if (!c) return;
    const int32_t b = c->BackupRotationalRewardedAdsCount;
    RotationRewardedAdsPreference += 1;
    if (c->RewardedAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalRewardedAdsCountInGame = 1;
        if (RotationRewardedAdsPreference >= b) RotationRewardedAdsPreference = 0;
    }
    if (RotationRewardedAdsPreference >= static_cast<int32_t>(c->RewardVideoAds.size()))
        RotationRewardedAdsPreference = 0;
    RequestRewardedVideoAd(RotationRewardedAdsPreference);
}

void AdMediation::RequestInterstitial(int32_t index) {
    if (!idle(LoadedAd)) return;  // a request is running or an interstitial waits to be shown
    const bool newPass = LoadedAd == ADS::NONE;
    LoadedAd = ADS::LOADING;
    const BaseData* c = config();
    const int32_t n = c ? static_cast<int32_t>(c->InterstitialAds.size()) : 0;
    if (newPass) interstitialTried_.assign(static_cast<size_t>(n), false);
    if (index < 0 || index >= n) {
        LoadedAd = ADS::NONE;
        return;
    }
    if (interstitialTried_[index]) {
        Log::info("Every interstitial network of the list was tried; none has an ad");
        LoadedAd = ADS::NONE;
        return;
    }
    interstitialTried_[index] = true;
    RequestInterstitialIndex = index;
    interstitialWaited_ = 0;
    const ADS network = c->InterstitialAds[index];
    if (isNetwork(network)) {
        dispatchInterstitial(network);
        return;
    }
    // An entry that names no network restarts the walk at the top of the list.
    LoadedAd = ADS::NEWREQUEST;
    RequestInterstitialIndex = 0;
    RequestInterstitial(0);
}

void AdMediation::dispatchInterstitial(ADS network) {
    Log::info(std::string("Requesting interstitial from ") + networkName(network));
    switch (network) {
        case ADS::UNITY:
            if (auto* u = UnityAdsHandler_Nimbrel::Instance) return u->RequestInterstitial();
            missing("UnityAdsHandler_Nimbrel");
            break;
        case ADS::ADMOB:
            if (auto* a = AdmobHandler_Nimbrel::Instance) return a->RequestInterstitial(RequestPage::Game_Page);
            missing("AdmobHandler_Nimbrel");
            break;
        case ADS::VUNGLE:
            if (auto* v = VungleAdHandler_Nimbrel::Instance) return v->RequestInterstitial();
            missing("VungleAdHandler_Nimbrel");
            break;
        case ADS::IRONSOURCE:
            if (auto* i = IronSourceHandler::Instance) return i->RequestInterstitial();
            missing("IronSourceHandler");
            break;
        case ADS::FACEBOOK:
            if (auto* f = FacebookAdsHandler::Instance) return f->RequestInterstitial();
            missing("FacebookAdsHandler");
            break;
        case ADS::APPLOVIN:
            if (auto* l = AppLovinAdsHandler::Instance) return l->RequestInterstitial();
            missing("AppLovinAdsHandler");
            break;
        default:
            break;
    }
    interstitialFailover();
}

void AdMediation::RequestRewardedVideoAd(int32_t index) {
    if (!online()) return;
    if (!idle(LoadedRewardedAd)) return;
    const bool newPass = LoadedRewardedAd == ADS::NONE;
    LoadedRewardedAd = ADS::LOADING;
    const BaseData* c = config();
    const int32_t n = c ? static_cast<int32_t>(c->RewardVideoAds.size()) : 0;
    if (newPass) rewardedTried_.assign(static_cast<size_t>(n), false);
    if (index < 0 || index >= n) {
        LoadedRewardedAd = ADS::NONE;
        return;
    }
    if (rewardedTried_[index]) {
        Log::info("Every rewarded video network of the list was tried; none has a video");
        LoadedRewardedAd = ADS::NONE;
        return;
    }
    rewardedTried_[index] = true;
    RewardedVideoAdIndex = index;
    rewardedWaited_ = 0;
    const ADS network = c->RewardVideoAds[index];
    if (isNetwork(network)) {
        dispatchRewarded(network);
        return;
    }
    // Left as it stands such an entry would hold the pipeline at LOADING for the whole run.
    Log::warning(std::string("Rewarded video list entry ") + std::to_string(index) + " (" + networkName(network) +
                 ") names no network; passed over");
    rewardedFailover();
}

void AdMediation::dispatchRewarded(ADS network) {
    Log::info(std::string("Requesting rewarded video from ") + networkName(network));
    switch (network) {
        case ADS::UNITY:
            if (auto* u = UnityAdsHandler_Nimbrel::Instance) return u->RequestRewardedVideo();
            missing("UnityAdsHandler_Nimbrel");
            break;
        case ADS::ADMOB:
            if (auto* a = AdmobHandler_Nimbrel::Instance) return a->RequestRewardedVideo();
            missing("AdmobHandler_Nimbrel");
            break;
        case ADS::VUNGLE:
            if (auto* v = VungleAdHandler_Nimbrel::Instance) return v->RequestRewardedVideo();
            missing("VungleAdHandler_Nimbrel");
            break;
        case ADS::IRONSOURCE:
            if (auto* i = IronSourceHandler::Instance) return i->RequestRewardedVideo();
            missing("IronSourceHandler");
            break;
        case ADS::FACEBOOK:
            if (auto* f = FacebookAdsHandler::Instance) return f->RequestRewardedVideo();
            missing("FacebookAdsHandler");
            break;
        case ADS::APPLOVIN:
            if (auto* l = AppLovinAdsHandler::Instance) return l->RequestRewardedAd();
            missing("AppLovinAdsHandler");
            break;
        default:
            break;
    }
    rewardedFailover();
}

void AdMediation::interstitialFailover() {
    const BaseData* c = config();
    if (!c) {
        LoadedAd = ADS::NONE;
        return;
    }
    const int32_t b = c->BackupRotationalInterstitialAdsCount;
    const int32_t n = static_cast<int32_t>(c->InterstitialAds.size());
    int32_t& count = BackupRotationalInterstitialAdsCountInGame;
    LoadedAd = ADS::NEWREQUEST;
    RequestInterstitialIndex += 1;
    if (c->InterstitialAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        if (RequestInterstitialIndex == b && count < b)
            RequestInterstitialIndex = 0;
        else if (count == b)
            RequestInterstitialIndex = b;
        if (count == n)
            count = 1;
        else
            count += 1;
    }
    if (RequestInterstitialIndex >= n) RequestInterstitialIndex = 0;
    RotationInterstitialAdsPreference = RequestInterstitialIndex;
    RequestInterstitial(RequestInterstitialIndex);
}

void AdMediation::rewardedFailover() {
    const BaseData* c = config();
    if (!c) {
        LoadedRewardedAd = ADS::NONE;
        return;
    }
    const int32_t b = c->BackupRotationalRewardedAdsCount;
    const int32_t n = static_cast<int32_t>(c->RewardVideoAds.size());
    int32_t& count = BackupRotationalRewardedAdsCountInGame;
    LoadedRewardedAd = ADS::NEWREQUEST;
    RewardedVideoAdIndex += 1;
    if (c->RewardedAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        if (RewardedVideoAdIndex == b && count < b)
            RewardedVideoAdIndex = 0;
        else if (count == b)
            RewardedVideoAdIndex = b;
        if (count == n)
            count = 1;
        else
            count += 1;
    }
    if (RewardedVideoAdIndex >= n) RewardedVideoAdIndex = 0;
    RotationRewardedAdsPreference = RewardedVideoAdIndex;
    RequestRewardedVideoAd(RewardedVideoAdIndex);
}

// ---------------------------------------------------------------- reports from the adapters

void AdMediation::OnInterstitialLoaded(ADS network) {
    if (LoadedAd == network) return;
    const bool asked = LoadedAd == ADS::LOADING && currentInterstitialNetwork() == network;
    if (!asked && !idle(LoadedAd)) {
        Log::info(std::string("Late interstitial from ") + networkName(network) + " kept by its network");
        return;
    }
    LoadedAd = network;
}

void AdMediation::OnInterstitialFailed(ADS network) {
    if (LoadedAd != ADS::LOADING || currentInterstitialNetwork() != network) {
        Log::info(std::string("Late interstitial failure from ") + networkName(network) + " ignored");
        return;
    }
    interstitialFailover();
}

void AdMediation::OnRewardedLoaded(ADS network) {
    if (LoadedRewardedAd == network) return;
    const bool asked = LoadedRewardedAd == ADS::LOADING && currentRewardedNetwork() == network;
    if (!asked && !idle(LoadedRewardedAd)) {
        Log::info(std::string("Late rewarded video from ") + networkName(network) + " kept by its network");
        return;
    }
    LoadedRewardedAd = network;
}

void AdMediation::OnRewardedFailed(ADS network) {
    if (LoadedRewardedAd != ADS::LOADING || currentRewardedNetwork() != network) {
        Log::info(std::string("Late rewarded video failure from ") + networkName(network) + " ignored");
        return;
    }
    rewardedFailover();
}

// ---------------------------------------------------------------- rewarded outcomes

void AdMediation::OnRewardedVideoFinished() {
    toMainThread([] {
        if (AdMediation* m = Instance) m->mainThreadRewardedFinished();
    });
}

void AdMediation::mainThreadRewardedFinished() {
    if (BridgeManager_Nimbrel::Instance) {
        BridgeManager_Nimbrel::Instance->MainThreadOnRewardedFinished(RewardPlacement);
        return;
    }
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
    c.field("LoadedAd", &AdMediation::LoadedAd);
    c.field("RequestInterstitialIndex", &AdMediation::RequestInterstitialIndex);
    c.field("BackupRotationalInterstitialAdsCountInGame", &AdMediation::BackupRotationalInterstitialAdsCountInGame);
    c.field("BackupRotationalRewardedAdsCountInGame", &AdMediation::BackupRotationalRewardedAdsCountInGame);
    c.field("LoadedRewardedAd", &AdMediation::LoadedRewardedAd);
    c.field("RewardedVideoAdIndex", &AdMediation::RewardedVideoAdIndex);
    c.field("RewardPlacement", &AdMediation::RewardPlacement);
    c.staticField("RotationInterstitialAdsPreference", &AdMediation::RotationInterstitialAdsPreference, -1);
    c.staticField("RotationRewardedAdsPreference", &AdMediation::RotationRewardedAdsPreference, -1);
    // The same statics under the owner the game's documentation gives them.
    eng::StaticsBuilder("PluginManager")
        .staticField("RotationInterstitialAdsPreference", &AdMediation::RotationInterstitialAdsPreference, -1)
        .staticField("RotationRewardedAdsPreference", &AdMediation::RotationRewardedAdsPreference, -1);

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
