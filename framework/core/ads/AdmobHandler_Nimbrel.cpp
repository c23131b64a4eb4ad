/*
 * Turns mediation requests into AdMob loads and shows, and turns the library's events back into
 * calls on AdMediation. A load attaches its listeners first, and the handlers that onMainThread
 * queues remove them again before they report loaded or failed. The interstitial object must exist
 * before a load, and Initialize is where it is made; the rewarded service is a shared instance
 * fetched on demand. While scene 0 runs, interstitial answers also release the start-up through a
 * one-time latch, with a timed coroutine as the fallback. Banners stand apart from this flow and
 * are built at their first permitted show.
 */
#include "framework/core/ads/AdmobHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/BaseData.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/MainThread.h"
#include "framework/core/MenuAdHandler_Nimbrel.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ads/AdapterCalls.h"

using eng::Log;
using namespace platform::ads;

namespace {
// Evaluated afresh at each call, so an answer that arrives after the scene has changed is handled
// as an ordinary in-game answer, not as a start-up one.
bool startUpScene() { return eng::World::current().sceneIndex() == 0; }
}  // namespace

void AdmobHandler_Nimbrel::Start() { rewardBasedVideo_ = AdMobRewardBasedVideoAd::Instance(); }

// Safe to repeat as far as the interstitial goes: an existing object is kept. The menu ad is
// loaded here just when AdMob stands first in MenuAds; a later place in that list starts neither
// the load nor the deadline.
void AdmobHandler_Nimbrel::Initialize() {
    if (!interstitial) interstitial = std::make_shared<AdMobInterstitialAd>(InterstitialAdID);
    const BaseData* c = AdMediation::config();
    if (c && !c->MenuAds.empty() && c->MenuAds.front() == ADS::ADMOB) {
        // This request can end silently, for instance when offline or when the ad is already
        // loaded. No handler runs then, and the deadline started below is what lets the start-up
        // go on.
        RequestInterstitial(RequestPage::Menu_Page);
        // The start-up waits for this answer; it does not wait for ever.
        if (startUpScene() && !startUpAnswered_) StartCoroutine(menuAdDeadline());
    }
}

// Uses menuAdTimeOut from the mediation, or 8 seconds when there is no mediation instance. The
// limit is read once, before the wait, so a later change of the setting does not affect a running
// deadline.
eng::Routine AdmobHandler_Nimbrel::menuAdDeadline() {
    const float limit = AdMediation::Instance ? AdMediation::Instance->menuAdTimeOut : 8.0f;
    co_await eng::WaitForSecondsRealtime{limit};
    // Both conditions may have changed during the wait: a handler may have answered already, or
    // the game may have left scene 0. In either case the deadline has nothing left to release.
    if (startUpAnswered_ || !startUpScene()) co_return;
    Log::warning("Admob menu interstitial not answered in time; the game goes on");
    // Set before startUpAnswered, so whatever OnAdmobInitialized sets off already finds the flag
    // true. The two handlers below keep the same order.
    isIntialized = true;
    startUpAnswered();
}

// The loaded handler, the failed handler and the deadline all end here. The latch makes the first
// of them count, so an ad that loads after the deadline has passed does not announce the start-up
// a second time.
void AdmobHandler_Nimbrel::startUpAnswered() {
    if (startUpAnswered_) return;
    startUpAnswered_ = true;
    if (PluginManager::Instance) PluginManager::Instance->OnAdmobInitialized();
}

// The two pages differ in how they answer. A game request that is refused, or that finds an ad
// already loaded, reports to the mediation at once, inside this call. A menu request that has
// nothing to load returns without a report. Both share the load at the end.
void AdmobHandler_Nimbrel::RequestInterstitial(RequestPage requestPage) {
    if (!AdMediation::online()) return;
    if (requestPage == RequestPage::Game_Page) {
        const BaseData* c = AdMediation::config();
        const float delay = c ? c->AdsDelay.AdToAdDelay : 0;
        const float lastShown = PluginManager::Instance ? PluginManager::Instance->lastShown : 0;
        // The delay must be strictly exceeded. With AdToAdDelay 30, a lastShown of 12 or of
        // exactly 30 is refused, while 30.5 goes on. Without a config and a plugin manager both
        // values are 0, and 0 <= 0 refuses as well. The test precedes the loaded check, so even a
        // loaded ad is held back during the delay.
        if (lastShown <= delay) {
            Log::info("Admob Request Still In Delay Time");
            if (AdMediation::Instance) AdMediation::Instance->OnInterstitialFailed(ADS::ADMOB);
            return;
        }
        if (IsInterstitialLoaded()) {
            Log::info("Admob Request Loaded");
            if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::ADMOB);
            return;
        }
        if (!interstitial) {
            // Only made by Initialize, which the start-up skips for some menu-ad choices.
            Log::info("Admob Request Failed");
            if (AdMediation::Instance) AdMediation::Instance->OnInterstitialFailed(ADS::ADMOB);
            return;
        }
    } else if (requestPage == RequestPage::Menu_Page) {
        if (!interstitial || interstitial->IsLoaded()) return;
    } else {
        return;
    }
    loadInterstitial();
}

// Needs a non-null interstitial, which RequestInterstitial has checked on both of its paths. The
// listeners go on before LoadAd so that a quick answer still finds them.
void AdmobHandler_Nimbrel::loadInterstitial() {
    interstitialLoaded_.listen(interstitial->OnAdLoaded,
                               onMainThread(this, &AdmobHandler_Nimbrel::HandleInterstitialLoaded));
    interstitialFailed_.listen(interstitial->OnAdFailedToLoad,
                               onMainThread(this, &AdmobHandler_Nimbrel::HandleInterstitialFailedToLoad));
    interstitial->LoadAd(AdRequest{});
}

void AdmobHandler_Nimbrel::HandleInterstitialLoaded() {
    // Success and failure are alternative ends of one load, so both listeners go, whichever
    // handler runs. Otherwise the unused one would stay attached after the load is over.
    interstitialLoaded_.stop();
    interstitialFailed_.stop();
    if (startUpScene()) {
        isIntialized = true;
        startUpAnswered();
    }
    // lastShown restarts when an ad has loaded, not when it is shown. The next game request is
    // therefore measured against AdToAdDelay from this point.
    if (PluginManager::Instance) PluginManager::Instance->lastShown = 0;
    Log::info("Admob Request Loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::ADMOB);
}

void AdmobHandler_Nimbrel::HandleInterstitialFailedToLoad(const AdFailedToLoadEventArgs&) {
    interstitialLoaded_.stop();
    interstitialFailed_.stop();
    Log::info("Admob Request Failed");
    // During the start-up a failure is as good an answer as a success: it releases the waiting
    // game. It returns before the mediation is told, so no failover to another network starts from
    // here, whereas a successful load is reported to both.
    if (startUpScene()) {
        isIntialized = true;
        startUpAnswered();
        return;
    }
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialFailed(ADS::ADMOB);
}

void AdmobHandler_Nimbrel::ShowInterstialAd() {
    if (!interstitial) return;
    // The close is listened for from the moment of showing, and its handler removes the listener
    // again.
    interstitialClosed_.listen(interstitial->OnAdClosed,
                               onMainThread(this, &AdmobHandler_Nimbrel::HandleInterstitialClosed));
    interstitial->Show();
}

void AdmobHandler_Nimbrel::HandleInterstitialClosed() {
    interstitialClosed_.stop();
    // In scenes other than index 1 a close needs no follow-up beyond dropping the listener.
    if (eng::World::current().sceneIndex() != 1) return;
    // The menu ad of "BaseScene" is over: on into the game.
    MainThread::Call([] {
        if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
        if (MenuAdHandler_Nimbrel::Instance) MenuAdHandler_Nimbrel::Instance->LoadGameScene();
    });
}

// ---------------------------------------------------------------- rewarded videos

bool AdmobHandler_Nimbrel::IsRewardedVideoLoaded() const { return rewardBasedVideo_ && rewardBasedVideo_->IsLoaded(); }

void AdmobHandler_Nimbrel::RequestRewardedVideo() {
    // Covers a request that comes before Start has fetched the shared instance.
    if (!rewardBasedVideo_) rewardBasedVideo_ = AdMobRewardBasedVideoAd::Instance();
    // A video that is still loaded is reported straight away, so the mediation is called back
    // before this method returns. No load starts and no listener is attached.
    if (rewardBasedVideo_->IsLoaded()) {
        Log::info("Admob Rewarded Video Request Loaded");
        if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::ADMOB);
        return;
    }
    rewardedLoaded_.listen(rewardBasedVideo_->OnAdLoaded,
                           onMainThread(this, &AdmobHandler_Nimbrel::HandleRewardBasedVideoLoaded));
    rewardedFailed_.listen(rewardBasedVideo_->OnAdFailedToLoad,
                           onMainThread(this, &AdmobHandler_Nimbrel::HandleRewardBasedVideoFailedToLoad));
    rewardBasedVideo_->LoadAd(AdRequest{}, rewardedVideoAdID);
}

void AdmobHandler_Nimbrel::HandleRewardBasedVideoLoaded() {
    rewardedLoaded_.stop();
    rewardedFailed_.stop();
    Log::info("Admob Rewarded Video Request Loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::ADMOB);
}

void AdmobHandler_Nimbrel::HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs&) {
    rewardedLoaded_.stop();
    rewardedFailed_.stop();
    Log::info("Admob Rewarded Video Request Failed");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedFailed(ADS::ADMOB);
}

// Attaches both endings of a viewing, reward and close, before the video opens. The reward leads
// to OnRewardedVideoFinished, a close without it to OnRewardVideoMiddleClosed.
void AdmobHandler_Nimbrel::ShowRewardedVideo() {
    if (!rewardBasedVideo_) return;
    rewarded_.listen(rewardBasedVideo_->OnAdRewarded,
                     onMainThread(this, &AdmobHandler_Nimbrel::HandleRewardBasedVideoRewarded));
    rewardedClosed_.listen(rewardBasedVideo_->OnAdClosed,
                           onMainThread(this, &AdmobHandler_Nimbrel::HandleRewardBasedVideoClosed));
    rewardBasedVideo_->Show();
}

void AdmobHandler_Nimbrel::HandleRewardBasedVideoRewarded(const Reward&) {
    // The close that follows is not reported: its listener goes with this one.
    rewarded_.stop();
    rewardedClosed_.stop();
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedVideoFinished();
}

void AdmobHandler_Nimbrel::HandleRewardBasedVideoClosed() {
    rewarded_.stop();
    rewardedClosed_.stop();
    AdMediation* m = AdMediation::Instance;
    if (!m) return;
    // Cleared before the next request goes out, so the video just closed no longer counts as the
    // loaded one while a replacement is sought. The mediation hears of the early close last.
    m->LoadedRewardedAd = ADS::NONE;
    if (PluginManager::Instance) PluginManager::Instance->RequestRewardedVideoAd();
    m->OnRewardVideoMiddleClosed();
}

// ---------------------------------------------------------------- the mediation's view

void AdmobHandler_Nimbrel::request(AdFormat format) {
    // Requests from the mediation are always game-page requests and so fall under the ad-to-ad
    // delay.
    format == AdFormat::Interstitial ? RequestInterstitial(RequestPage::Game_Page) : RequestRewardedVideo();
}

bool AdmobHandler_Nimbrel::ready(AdFormat format) const {
    return format == AdFormat::Interstitial ? IsInterstitialLoaded() : IsRewardedVideoLoaded();
}

void AdmobHandler_Nimbrel::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowInterstialAd() : ShowRewardedVideo();
}

// ---------------------------------------------------------------- banners

bool AdmobHandler_Nimbrel::IsBannerAdAvailable() const {
    const BaseData* c = AdMediation::config();
    return AdMediation::online() && c && c->isBannerAdAvailable;
}

bool AdmobHandler_Nimbrel::IsMiniBannerAdAvailable() const {
    const BaseData* c = AdMediation::config();
    return AdMediation::online() && c && c->isMiniBannerAdAvailable;
}

// The view is made and loaded once; later calls show the same object again. Availability is
// checked each time, so switching the banner off in the config also stops an existing view from
// being shown again, though it does not hide one already on screen.
void AdmobHandler_Nimbrel::ShowBannerView() {
    if (!IsBannerAdAvailable()) return;
    if (bannerView) {
        bannerView->Show();
        return;
    }
    bannerView = std::make_shared<AdMobBannerView>(BannerAdId, AdSize::MediumRectangle, 20000, 55);
    bannerView->LoadAd(AdRequest{});
}

void AdmobHandler_Nimbrel::HideBannerView() {
    if (bannerView) bannerView->Hide();
}

void AdmobHandler_Nimbrel::ShowMiniBannerView() {
    if (!IsMiniBannerAdAvailable()) return;
    if (MiniBannerView) {
        MiniBannerView->Show();
        return;
    }
    // Uses the same BannerAdId as the large banner, but a separate view, so the two can be shown
    // and hidden independently.
    MiniBannerView = std::make_shared<AdMobBannerView>(BannerAdId, AdSize::Banner, AdPosition::Bottom);
    MiniBannerView->LoadAd(AdRequest{});
}

void AdmobHandler_Nimbrel::HideMiniBannerView() {
    if (MiniBannerView) MiniBannerView->Hide();
}

void AdmobHandler_Nimbrel::Reflect(eng::ClassBuilder<AdmobHandler_Nimbrel>& c) {
    c.field("appID", &AdmobHandler_Nimbrel::appID);
    c.field("InterstitialAdID", &AdmobHandler_Nimbrel::InterstitialAdID);
    c.field("rewardedVideoAdID", &AdmobHandler_Nimbrel::rewardedVideoAdID);
    c.field("BannerAdId", &AdmobHandler_Nimbrel::BannerAdId);
    c.field("isIntialized", &AdmobHandler_Nimbrel::isIntialized);
    // Readable through reflection, but the empty setter ignores writes, because the value is
    // computed from the ad object.
    c.property<bool>(
        "interstitialLoaded", [](const AdmobHandler_Nimbrel& a) { return a.IsInterstitialLoaded(); },
        [](AdmobHandler_Nimbrel&, bool) {});
    // Only names no other component of "PluginManager" answers: a message to that object
    // reaches every component that registers its name.
    c.method("Initialize", &AdmobHandler_Nimbrel::Initialize);
    c.method("ShowBannerView", &AdmobHandler_Nimbrel::ShowBannerView);
    c.method("HideBannerView", &AdmobHandler_Nimbrel::HideBannerView);
    c.method("ShowMiniBannerView", &AdmobHandler_Nimbrel::ShowMiniBannerView);
    c.method("HideMiniBannerView", &AdmobHandler_Nimbrel::HideMiniBannerView);
}
