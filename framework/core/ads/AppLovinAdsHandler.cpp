/*
 * Drives AppLovin's static client and translates its text events into mediation answers. A request
 * either finds an ad ready and reports it at once, or raises a flag for its format and starts a
 * load. The event handler later uses that flag to decide whether an answer was asked for and which
 * format it concerns, then lowers it. The client must have its key and its listener object from
 * Start before events can find their way back.
 */
#include "framework/core/ads/AppLovinAdsHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "platform/ads/AppLovinClient.h"

using eng::Log;
using platform::ads::AppLovinClient;

// The key is set before InitializeSdk, which needs it. The listener name has to match the object
// that carries this component.
void AppLovinAdsHandler::Start() {
    AppLovinClient::SetSdkKey(SDK_KEY);
    AppLovinClient::InitializeSdk();
    AppLovinClient::SetTestAdsEnabled("false");
    AppLovinClient::SetUnityAdListener("PluginManager");
}

void AppLovinAdsHandler::RequestInterstitial() {
    if (!AppLovinClient::HasPreloadedInterstitial()) {
        Log::info("App Lovin Loading...");
        // Raised before the preload starts, so an event that follows immediately is recognised as
        // the answer to this request.
        isPreloadingInterstitial_ = true;
        AppLovinClient::PreloadInterstitial();
        return;
    }
    isPreloadingInterstitial_ = false;
    Log::info("Applovin interstial loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnInterstitialLoaded(ADS::APPLOVIN);
}

bool AppLovinAdsHandler::isInterstitialReady() const { return AppLovinClient::HasPreloadedInterstitial(); }

void AppLovinAdsHandler::ShowInterstitial() { AppLovinClient::ShowInterstitial(); }

void AppLovinAdsHandler::RequestRewardedAd() {
    if (!AppLovinClient::IsIncentInterstitialReady()) {
        Log::info("Applovin Rewarded Ad Loading");
        isPreloadingRewardedVideo_ = true;
        AppLovinClient::LoadRewardedInterstitial();
        return;
    }
    isPreloadingRewardedVideo_ = false;
    Log::info("Applovin Rewarded Ad Loaded");
    if (AdMediation::Instance) AdMediation::Instance->OnRewardedLoaded(ADS::APPLOVIN);
}

void AppLovinAdsHandler::ShowRewardedVideoAd() { AppLovinClient::ShowRewardedInterstitial(); }

void AppLovinAdsHandler::onAppLovinEventReceived(const std::string& ev) {
    Log::info("AppLovin Event:::::::::::::" + ev);
    AdMediation* m = AdMediation::Instance;
    if (ev == "LOADEDINTER") {
        // A loaded event without a pending request is dropped, which keeps the mediation from
        // hearing of ads it did not ask for. The flag is lowered before reporting, so a new
        // request made from within the callback can raise it again.
        if (!isPreloadingInterstitial_) return;
        isPreloadingInterstitial_ = false;
        Log::info("Applovin Request Loaded");
        if (m) m->OnInterstitialLoaded(ADS::APPLOVIN);
    } else if (ev == "LOADFAILED") {
        // The event does not name a format, so the flags decide. With both loads running, a first
        // LOADFAILED lowers the interstitial flag and reports that format; a second one then
        // reaches the rewarded branch. With neither flag up, nothing is reported.
        if (isPreloadingInterstitial_) {
            isPreloadingInterstitial_ = false;
            Log::info("Applovin Request Failed");
            if (m) m->OnInterstitialFailed(ADS::APPLOVIN);
        } else if (isPreloadingRewardedVideo_) {
            isPreloadingRewardedVideo_ = false;
            Log::info("AppLovin Rewarded Ad Failed");
            if (m) m->OnRewardedFailed(ADS::APPLOVIN);
        }
    } else if (ev == "LOADEDREWARDED") {
        if (!isPreloadingRewardedVideo_) return;
        isPreloadingRewardedVideo_ = false;
        Log::info("Applovin Rewarded Ad Loaded");
        if (m) m->OnRewardedLoaded(ADS::APPLOVIN);
    } else if (ev == "REWARDAPPROVED") {
        // Needs no flag: the reward belongs to a video being watched, and its loading flag was
        // lowered when it loaded.
        if (m) m->OnRewardedVideoFinished();
    }
}

void AppLovinAdsHandler::request(AdFormat format) {
    format == AdFormat::Interstitial ? RequestInterstitial() : RequestRewardedAd();
}

bool AppLovinAdsHandler::ready(AdFormat format) const {
    return format == AdFormat::Interstitial ? isInterstitialReady() : AppLovinClient::IsIncentInterstitialReady();
}

void AppLovinAdsHandler::show(AdFormat format) {
    format == AdFormat::Interstitial ? ShowInterstitial() : ShowRewardedVideoAd();
}

void AppLovinAdsHandler::Reflect(eng::ClassBuilder<AppLovinAdsHandler>& c) {
    c.field("SDK_KEY", &AppLovinAdsHandler::SDK_KEY);
    c.field("InterstitialZoneID", &AppLovinAdsHandler::InterstitialZoneID);
    c.field("RewardedZoneID", &AppLovinAdsHandler::RewardedZoneID);
    // Exposes the flag for reading; the empty setter discards writes, since requests and events
    // alone maintain it. The rewarded flag below works the same way.
    c.property<bool>(
        "IsPreloadingInterstitial", [](const AppLovinAdsHandler& a) { return a.isPreloadingInterstitial_; },
        [](AppLovinAdsHandler&, bool) {});
    c.property<bool>(
        "IsPreloadingRewardedVideo", [](const AppLovinAdsHandler& a) { return a.isPreloadingRewardedVideo_; },
        [](AppLovinAdsHandler&, bool) {});
    // Registration under this name is what lets a message sent to the object reach the handler.
    c.method("onAppLovinEventReceived", &AppLovinAdsHandler::onAppLovinEventReceived);
}
