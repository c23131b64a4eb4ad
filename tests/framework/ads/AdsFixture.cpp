/*
 * Builds a world for the ad tests and turns the engine log into answers they can compare. SetUp
 * puts the plugin manager, handlers and mediation on one object and six network clients on
 * another, gives them default settings and runs one frame. A test then changes the record or the
 * clients, may start the adapters, takes a mark, makes its calls and steps time. The log readers
 * work from that mark, so lines from earlier steps do not count.
 */
#include "AdsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/core/ads/AdmobHandler_Nimbrel.h"
#include "framework/core/ads/FacebookAdsHandler.h"
#include "framework/core/ads/IronSourceHandler.h"
#include "framework/core/ads/UnityAdsHandler_Nimbrel.h"
#include "framework/core/ads/VungleAdHandler_Nimbrel.h"

namespace adstest {

// SetUp adds the clients under these strings and client() finds them by the same ones, so a new
// network needs its case here and a place in both lists of networks below.
const char* clientClass(ADS n) {
    switch (n) {
        case ADS::UNITY:
            return "UnityAdsClient";
        case ADS::ADMOB:
            return "AdMobClient";
        case ADS::VUNGLE:
            return "VungleClient";
        case ADS::IRONSOURCE:
            return "IronSourceClient";
        case ADS::FACEBOOK:
            return "AudienceNetworkClient";
        case ADS::APPLOVIN:
            return "AppLovinClient";
        default:
            return "";
    }
}

// The spelling matters, lower-case "ironSource" included, because countSince() compares whole
// lines.
const char* clientLogName(ADS n) {
    switch (n) {
        case ADS::UNITY:
            return "UnityAds";
        case ADS::ADMOB:
            return "AdMob";
        case ADS::VUNGLE:
            return "Vungle";
        case ADS::IRONSOURCE:
            return "ironSource";
        case ADS::FACEBOOK:
            return "AudienceNetwork";
        case ADS::APPLOVIN:
            return "AppLovin";
        default:
            return "";
    }
}

void AdsFixture::SetUp() {
    EngineFixture::SetUp();
    eng::Reachability::reset();
    eng::World& w = world();
    plugin_ = w.createObject("PluginManager");
    auto* pm = static_cast<PluginManager*>(plugin_->AddComponent("PluginManager"));
    // Held before its start-up: these tests begin where the start-up has left the framework.
    pm->setEnabled(false);
    // The held start-up does not set these, so the fixture does. 1000 is far above the 30 seconds
    // at which an AdMob request is still refused.
    pm->isInternetAvailable = true;
    pm->lastShown = 1000;
    // A failed assertion leaves SetUp at once, and gtest then skips the test body.
    for (const char* c : {"MainThread", "ServerDataHandler", "BridgeManager_Nimbrel", "NativeFunctionalities",
                          "NimbrelLibHandler_Nimbrel", "AdMediation", "AdmobHandler_Nimbrel", "UnityAdsHandler_Nimbrel",
                          "VungleAdHandler_Nimbrel", "IronSourceHandler", "FacebookAdsHandler", "AppLovinAdsHandler"})
        ASSERT_TRUE(plugin_->AddComponent(c)) << c;
    networks_ = w.createObject("AdNetworks");
    for (ADS n : {ADS::UNITY, ADS::ADMOB, ADS::VUNGLE, ADS::IRONSOURCE, ADS::FACEBOOK, ADS::APPLOVIN})
        ASSERT_TRUE(networks_->AddComponent(clientClass(n))) << clientClass(n);
    // These two calls reach the clients and ServerDataHandler, so they must follow the
    // AddComponent loops.
    allClients("always", 0.5f, true);
    configure(record({ADS::VUNGLE, ADS::UNITY, ADS::ADMOB}));
    frame();  // Start: the AdMob rewarded service, AppLovin's set-up, ironSource's events
}

void AdsFixture::TearDown() {
    // The time scale is static and outlives the fixture; a test that froze time would otherwise
    // freeze the next one.
    eng::Time::timeScale = 1;
    EngineFixture::TearDown();
}

// Both ad kinds get the same list, showing type and backup count.
BaseData AdsFixture::record(std::vector<ADS> interstitials, ADSHOWINGTYPE type, int backupCount) {
    BaseData b;
    b.InterstitialAds = interstitials;
    b.RewardVideoAds = interstitials;
    b.InterstitialAdsShowingType = type;
    b.RewardedAdsShowingType = type;
    b.BackupRotationalInterstitialAdsCount = backupCount;
    b.BackupRotationalRewardedAdsCount = backupCount;
    b.MenuAds = {ADS::NIMBREL};
    b.AdsDelay = {30, 1, 1};
    return b;
}

// The handler gets its own copy, so a later change to r has no effect until configure() is called
// again.
void AdsFixture::configure(const BaseData& r) { ServerDataHandler::Instance->BaseData = std::make_shared<BaseData>(r); }

// AppLovin is absent because SetUp's first frame sets it up. Fill settings that Unity Ads should
// start with must be made before this call.
void AdsFixture::startNetworks() {
    IronSourceHandler::Instance->Initialize();
    VungleAdHandler_Nimbrel::Instance->Initialize();
    FacebookAdsHandler::Instance->Initialize();
    AdmobHandler_Nimbrel::Instance->Initialize();
    UnityAdsHandler_Nimbrel::Instance->Initialize();
    frames(1);
}

// Takes seconds, not a number of frames: 0.5 is about 30 steps.
void AdsFixture::frames(float seconds) { stepSeconds(seconds); }

// The cast is unchecked and relies on SetUp having added this network's client.
platform::ads::AdClient& AdsFixture::client(ADS network) const {
    return *static_cast<platform::ads::AdClient*>(networks_->GetComponent(clientClass(network)));
}

// Leaves rewardedFill alone; tests set that per client.
void AdsFixture::allClients(const std::string& fill, float latency, bool threaded) {
    for (ADS n : {ADS::UNITY, ADS::ADMOB, ADS::VUNGLE, ADS::IRONSOURCE, ADS::FACEBOOK, ADS::APPLOVIN}) {
        platform::ads::AdClient& c = client(n);
        c.fill = fill;
        c.latency = latency;
        c.threaded = threaded;
    }
}

// With 12 lines logged the mark is 13, the first line still to come.
size_t AdsFixture::mark() const { return eng::Log::lineCount() + 1; }

std::vector<std::string> AdsFixture::logSince(size_t m) const {
    std::vector<std::string> out;
    for (const eng::LogLine& l : eng::Log::since(m)) out.push_back(l.text);
    return out;
}

bool AdsFixture::loggedSince(size_t m, const std::string& text) const { return countSince(m, text) > 0; }

// Whole lines must match; a longer line that contains the text is not counted.
int AdsFixture::countSince(size_t m, const std::string& text) const {
    int n = 0;
    for (const std::string& l : logSince(m))
        if (l == text) ++n;
    return n;
}

namespace {
// Keeps log order and repeats, which lets tests check a walk step by step. "Requesting
// interstitial from VUNGLE" gives "VUNGLE".
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}
}  // namespace

std::vector<std::string> AdsFixture::interstitialAttempts(size_t m) const {
    return after(logSince(m), "Requesting interstitial from ");
}

std::vector<std::string> AdsFixture::rewardedAttempts(size_t m) const {
    return after(logSince(m), "Requesting rewarded video from ");
}

std::vector<std::string> AdsFixture::toasts(size_t m) const {
    std::vector<std::string> out;
    // Cuts the closing bracket of the logged call. For an empty rest, size() - 1 wraps to the
    // largest value and substr still returns an empty string.
    for (const std::string& t : after(logSince(m), "native: showMessage(")) out.push_back(t.substr(0, t.size() - 1));
    return out;
}

}  // namespace adstest
