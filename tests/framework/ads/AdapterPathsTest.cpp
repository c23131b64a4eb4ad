// Each network adapter on its stand-in: the loaded and failed paths of both kinds with their
// log texts, the show, the rewarded outcomes the network reports, and each adapter's own
// rules (AppLovin's event messages, Vungle's listeners and pause, Audience Network's
// released objects, AdMob's start-up interstitial and banners).
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ads/AdmobHandler_Nimbrel.h"
#include "framework/core/ads/AppLovinAdsHandler.h"
#include "framework/core/ads/FacebookAdsHandler.h"
#include "framework/core/ads/VungleAdHandler_Nimbrel.h"
#include "platform/ads/AudienceNetworkClient.h"

namespace adstest {
namespace {

using Names = std::vector<std::string>;

// `expected` appears in `lines` in this order (other lines may come between).
::testing::AssertionResult inOrder(const Names& lines, const Names& expected) {
    // Index of the text still looked for. A line can satisfy one entry at most, so a text expected
    // twice needs two lines, and an empty list succeeds at once.
    size_t at = 0;
    for (const std::string& l : lines)
        if (at < expected.size() && l == expected[at]) ++at;
    if (at == expected.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& l : lines) all += "\n  " + l;
    // Here the index is still inside the list and names the first text that was not found after
    // the ones before it.
    return ::testing::AssertionFailure() << "missing \"" << expected[at] << "\" in order; the log:" << all;
}

// The log texts expected at each stage of one network's ad. An empty list checks nothing at that
// stage, which is how the rewarded table leaves its last two columns unused.
struct LoadCase {
    ADS network;
    Names loaded, failed, alreadyLoaded, closed;
};

// Texts are compared as whole lines, so the uneven spelling and capitals must match the adapters'
// output exactly. Vungle, ironSource and AppLovin use a different text when the ad was loaded
// already; the other three repeat their "Request Loaded" line.
const LoadCase kInterstitials[] = {
    {ADS::UNITY, {"Unity Request Loaded"}, {"Unity Request Failed"}, {"Unity Request Loaded"}, {}},
    {ADS::ADMOB, {"Admob Request Loaded"}, {"Admob Request Failed"}, {"Admob Request Loaded"}, {}},
    {ADS::VUNGLE, {"Vungle Request Loaded"}, {"Vungle Request Failed"}, {"Vungle Ad Loaded"}, {}},
    {ADS::IRONSOURCE,
     {"IronSource Request Loaded"},
     {"IronSource Request Failed"},
     {"Ironsource interstial loaded"},
     {}},
    {ADS::FACEBOOK,
     {"Interstitial ad loaded.", "Facebook Ad Request Loaded"},
     {"Facebook Interstitial ad failed to load with error: No fill"},
     {"Facebook Ad Request Loaded"},
     {"Interstitial ad logged impression.", "Interstitial ad did close."}},
    {ADS::APPLOVIN,
     {"App Lovin Loading...", "AppLovin Event:::::::::::::LOADEDINTER", "Applovin Request Loaded"},
     {"App Lovin Loading...", "AppLovin Event:::::::::::::LOADFAILED", "Applovin Request Failed"},
     {"Applovin interstial loaded"},
     {"AppLovin Event:::::::::::::DISPLAYEDINTER", "AppLovin Event:::::::::::::HIDDENINTER"}},
};

// "No fill" at the end of Audience Network's failure line is part of the compared text, so the
// reason given by the network has to reach the log.
const LoadCase kRewarded[] = {
    {ADS::UNITY, {"Unity Rewarded Video Request Loaded"}, {"Unity Rewarded Video Request Failed"}, {}, {}},
    {ADS::ADMOB, {"Admob Rewarded Video Request Loaded"}, {"Admob Rewarded Video Request Failed"}, {}, {}},
    {ADS::VUNGLE, {"Vungle Rewarded Ad Loaded"}, {"Vungle Rewarded Ad Failed"}, {}, {}},
    {ADS::IRONSOURCE, {"Ironsource Rewarded Ad Loaded"}, {"Ironsource Rewarded Ad Failed"}, {}, {}},
    {ADS::FACEBOOK,
     {"Facebook RewardedVideo ad loaded."},
     {"Facebook RewardedVideo ad failed to load with error: No fill"},
     {},
     {}},
    {ADS::APPLOVIN,
     {"Applovin Rewarded Ad Loading", "AppLovin Event:::::::::::::LOADEDREWARDED", "Applovin Rewarded Ad Loaded"},
     {"Applovin Rewarded Ad Loading", "AppLovin Event:::::::::::::LOADFAILED", "AppLovin Rewarded Ad Failed"},
     {},
     {}},
};

// Serves both as the name in the log lines and as part of the test name, where googletest accepts
// only letters, digits and underscores and wants each name unique.
std::string nameOf(ADS n) { return clientLogName(n); }

class InterstitialPathTest : public AdsFixture, public ::testing::WithParamInterface<LoadCase> {};

// One ad goes through its whole life: loaded, found already loaded, shown and closed, then
// refused. Each stage starts from the state the last one left, so a failure early on can cause the
// later ones.
TEST_P(InterstitialPathTest, LoadedShownAndFailed) {
    const LoadCase& c = GetParam();
    configure(record({c.network}));
    startNetworks();
    frames(1);  // Unity Ads loads its placements by itself
    // Taken after the networks have started, so their start-up lines can't satisfy the expected
    // texts.
    size_t m = mark();
    PluginManager::Instance->RequestInterstitial();
    frames(2);
    EXPECT_TRUE(inOrder(logSince(m), c.loaded));
    // Fatal because the rest of the test needs an ad that is really loaded.
    ASSERT_EQ(mediation().LoadedAd, c.network);

    // Asked again with the ad still loaded at the network: answered before returning.
    mediation().LoadedAd = ADS::NONE;
    PluginManager::Instance->lastShown = 1000;  // AdMob's delay is for another test
    m = mark();
    // No frame runs between this request and the checks, so an adapter that put its answer off to
    // the next frame would fail here.
    PluginManager::Instance->RequestInterstitial();
    EXPECT_TRUE(inOrder(logSince(m), c.alreadyLoaded));
    EXPECT_EQ(mediation().LoadedAd, c.network);

    // From now on the network has nothing more to give.
    client(c.network).fill = "never";
    m = mark();
    mediation().ShowInterstialAd();
    // Checked straight after the call: the ad has to be up before any frame runs.
    EXPECT_EQ(platform::ads::AdClient::shownAd(), nameOf(c.network) + " interstitial");
    // The time is in seconds and is long enough for the ad to close without help from the test.
    frames(4);
    EXPECT_EQ(platform::ads::AdClient::shownAd(), "");
    Names closed = {"ads: " + nameOf(c.network) + " show interstitial",
                    "ads: " + nameOf(c.network) + " close interstitial"};
    EXPECT_TRUE(inOrder(logSince(m), closed));
    EXPECT_TRUE(inOrder(logSince(m), c.closed));

    // The failure path, and the pass ends.
    PluginManager::Instance->lastShown = 1000;
    m = mark();
    PluginManager::Instance->RequestInterstitial();
    frames(2);
    EXPECT_TRUE(inOrder(logSince(m), c.failed));
    // The record lists a single network, so once it fails there is nobody left to ask and no ad is
    // marked as loaded.
    EXPECT_EQ(mediation().LoadedAd, ADS::NONE);
}

INSTANTIATE_TEST_SUITE_P(Networks, InterstitialPathTest, ::testing::ValuesIn(kInterstitials),
                         [](const auto& info) { return nameOf(info.param.network); });

// Each case pairs a network's texts with a flag for whether it fills, so six networks make twelve
// tests.
class RewardedPathTest : public AdsFixture, public ::testing::WithParamInterface<std::tuple<LoadCase, bool>> {};

TEST_P(RewardedPathTest, LoadedOrFailed) {
    const auto& [c, fills] = GetParam();
    configure(record({c.network}));
    // Set before the networks start, because a network may load by itself at start-up and would
    // then use the old value.
    client(c.network).rewardedFill = fills ? "always" : "never";
    startNetworks();
    frames(1);
    const size_t m = mark();
    PluginManager::Instance->RequestRewardedVideoAd();
    frames(2);
    EXPECT_TRUE(inOrder(logSince(m), fills ? c.loaded : c.failed));
    // The log alone isn't enough: the mediation must name the network after a fill and nobody
    // after a refusal.
    EXPECT_EQ(mediation().LoadedRewardedAd, fills ? c.network : ADS::NONE);
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardedPathTest,
                         ::testing::Combine(::testing::ValuesIn(kRewarded), ::testing::Bool()), [](const auto& info) {
                             // The suffix keeps the two runs of one network apart, as parameter
                             // names must be unique.
                             return nameOf(std::get<0>(info.param).network) +
                                    (std::get<1>(info.param) ? "_Fills" : "_NoFill");
                         });

// What the bridge hears in the end. Finished grants the reward, MiddleClosed grants none but has
// the next video requested, and Nothing leaves the mediation idle.
enum class Reported { Finished, MiddleClosed, Nothing };

struct OutcomeCase {
    ADS network;
    const char* outcome;
    Reported reported;
    Names texts;
};

// The same outcome doesn't mean the same report everywhere. "failed" counts as closed midway for
// AdMob and Vungle but reports nothing for Unity, ironSource and Audience Network, and "closed"
// reports nothing for AppLovin. Check each network's row before making adapters behave alike.
const OutcomeCase kOutcomes[] = {
    {ADS::UNITY, "completed", Reported::Finished, {}},
    {ADS::UNITY, "skipped", Reported::MiddleClosed, {}},
    {ADS::UNITY, "closed", Reported::MiddleClosed, {}},
    {ADS::UNITY, "failed", Reported::Nothing, {}},
    {ADS::ADMOB, "completed", Reported::Finished, {}},
    {ADS::ADMOB, "skipped", Reported::MiddleClosed, {}},
    {ADS::ADMOB, "failed", Reported::MiddleClosed, {}},
    {ADS::VUNGLE, "completed", Reported::Finished, {}},
    {ADS::VUNGLE, "closed", Reported::MiddleClosed, {}},
    {ADS::VUNGLE, "failed", Reported::MiddleClosed, {}},
    {ADS::IRONSOURCE, "completed", Reported::Finished, {}},
    {ADS::IRONSOURCE, "skipped", Reported::MiddleClosed, {}},
    {ADS::IRONSOURCE, "failed", Reported::Nothing, {}},
    {ADS::FACEBOOK,
     "completed",
     Reported::Finished,
     {"RewardedVideo ad logged impression.", "Rewarded video ad validated by server", "Rewarded video ad did close."}},
    {ADS::FACEBOOK,
     "skipped",
     Reported::MiddleClosed,
     {"Rewarded video ad not validated, or no response from server", "Rewarded video ad did close."}},
    {ADS::FACEBOOK, "failed", Reported::Nothing, {}},
    {ADS::APPLOVIN, "completed", Reported::Finished, {"AppLovin Event:::::::::::::REWARDAPPROVED"}},
    {ADS::APPLOVIN, "closed", Reported::Nothing, {"AppLovin Event:::::::::::::USERCLOSEDEARLY"}},
};

class RewardedOutcomeTest : public AdsFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RewardedOutcomeTest, TheNetworksReportReachesTheBridge) {
    const OutcomeCase& c = GetParam();
    configure(record({c.network}));
    // Chosen before the video is requested, so the ad that gets loaded already carries this
    // outcome.
    client(c.network).rewardedOutcome = c.outcome;
    startNetworks();
    frames(1);
    PluginManager::Instance->RequestRewardedVideoAd();
    frames(2);
    ASSERT_EQ(mediation().LoadedRewardedAd, c.network);
    // Marked after the loading, so that a request found later must come from the bridge and not
    // from the one above.
    const size_t m = mark();
    PluginManager::Instance->ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
    // Showing uses the ad up at once. The placement is stored in the same call, since the reward
    // text logged later names it.
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::NONE);
    EXPECT_EQ(mediation().RewardPlacement, RewardType_Nimbrel::Revive);
    // The length of the video plus a second, which leaves time for the report and for a follow-up
    // request.
    frames(client(c.network).rewardedLength + 1);
    const bool finished = loggedSince(m, "On Rewarded Video Finished:::Revive");
    const bool askedAgain = !rewardedAttempts(m).empty();
    switch (c.reported) {
        // Whether another video was requested is left open here; only the other two branches check
        // it.
        case Reported::Finished:
            EXPECT_TRUE(finished);
            break;
        case Reported::MiddleClosed:
            EXPECT_FALSE(finished);
            EXPECT_TRUE(askedAgain) << "the bridge asks for the next video";
            break;
        case Reported::Nothing:
            EXPECT_FALSE(finished);
            EXPECT_FALSE(askedAgain);
            EXPECT_EQ(mediation().LoadedRewardedAd, ADS::NONE) << "idle until the game asks again";
            break;
    }
    EXPECT_TRUE(inOrder(logSince(m), c.texts));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return nameOf(info.param.network) + "_" + info.param.outcome; });

// ---------------------------------------------------------------- each adapter's own rules

class AdapterRulesTest : public AdsFixture {};

TEST_F(AdapterRulesTest, AppLovinLoadFailedBelongsToTheLoadThatRuns) {
    configure(record({ADS::APPLOVIN}));
    AppLovinAdsHandler& lovin = *AppLovinAdsHandler::Instance;
    size_t m = mark();
    // The message doesn't say which kind of ad failed, so the adapter has to work it out from the
    // loads it has running.
    plugin_->SendMessage("onAppLovinEventReceived", "LOADFAILED");
    EXPECT_EQ(logSince(m), Names{"AppLovin Event:::::::::::::LOADFAILED"}) << "no load running: nothing else";
    EXPECT_EQ(mediation().LoadedAd, ADS::NONE);
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::NONE);

    // Both loads running: a failure counts for the interstitial.
    client(ADS::APPLOVIN).fill = "silent";
    PluginManager::Instance->RequestInterstitial();
    PluginManager::Instance->RequestRewardedVideoAd();
    // No frame runs from here to the end of the test, so the two loads stay open until the
    // messages sent by hand close them.
    ASSERT_TRUE(lovin.IsPreloadingInterstitial());
    ASSERT_TRUE(lovin.IsPreloadingRewardedVideo());
    m = mark();
    plugin_->SendMessage("onAppLovinEventReceived", "LOADFAILED");
    EXPECT_TRUE(loggedSince(m, "Applovin Request Failed"));
    EXPECT_FALSE(lovin.IsPreloadingInterstitial());
    EXPECT_TRUE(lovin.IsPreloadingRewardedVideo());
    m = mark();
    // The same message again, but the interstitial is no longer loading, so this time it falls to
    // the rewarded video.
    plugin_->SendMessage("onAppLovinEventReceived", "LOADFAILED");
    EXPECT_TRUE(loggedSince(m, "AppLovin Rewarded Ad Failed"));
    EXPECT_FALSE(lovin.IsPreloadingRewardedVideo());
    // An unknown message is logged and ignored; a loaded message with no load running too.
    m = mark();
    plugin_->SendMessage("onAppLovinEventReceived", "LOADEDINTER");
    plugin_->SendMessage("onAppLovinEventReceived", "SOMETHINGELSE");
    // Compares the complete list, not just the order, so any extra line from either message would
    // fail the test.
    EXPECT_EQ(logSince(m),
              (Names{"AppLovin Event:::::::::::::LOADEDINTER", "AppLovin Event:::::::::::::SOMETHINGELSE"}));
}

TEST_F(AdapterRulesTest, VungleKeepsOneListenerPerLoadAndPassesPauseOn) {
    configure(record({ADS::VUNGLE}));
    startNetworks();
    VungleAdHandler_Nimbrel& vungle = *VungleAdHandler_Nimbrel::Instance;
    EXPECT_TRUE(vungle.isInitialized);
    PluginManager::Instance->RequestInterstitial();
    PluginManager::Instance->RequestRewardedVideoAd();
    // One listener for each request, both still waiting because no frame has run. The count must
    // fall back to 0 once they are answered, or listeners would pile up with each load.
    EXPECT_EQ(vungle.pendingPlayableListeners(), 2);
    frames(2);
    EXPECT_EQ(vungle.pendingPlayableListeners(), 0);
    EXPECT_TRUE(vungle.InterstialIsLoaded);
    EXPECT_EQ(mediation().LoadedAd, ADS::VUNGLE);
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE);
    const size_t m = mark();
    world().sendApplicationPause(true);
    world().sendApplicationPause(false);
    EXPECT_TRUE(inOrder(logSince(m), {"ads: Vungle pause", "ads: Vungle resume"}));
    // Only Vungle is in the record, yet ironSource is told about the pause as well.
    EXPECT_TRUE(inOrder(logSince(m), {"ads: ironSource pause", "ads: ironSource resume"}));
}

TEST_F(AdapterRulesTest, AudienceNetworkMakesAFreshInterstitialAfterEachClose) {
    configure(record({ADS::FACEBOOK}));
    startNetworks();
    // The second round is the one that matters: it loads and shows again after the first ad was
    // closed and its object released.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PluginManager::Instance->RequestInterstitial();
        frames(2);
        ASSERT_EQ(mediation().LoadedAd, ADS::FACEBOOK);
        mediation().ShowInterstialAd();
        // Checked before any frame runs, so a shown ad stops counting as loaded from the moment of
        // the call.
        EXPECT_FALSE(FacebookAdsHandler::Instance->isInterstitialLoaded());
        frames(4);
        EXPECT_TRUE(FacebookAdsHandler::Instance->didClose());
    }
    // The screen goes away without a close.
    static_cast<platform::ads::AudienceNetworkClient&>(client(ADS::FACEBOOK)).interstitialActivityDestroyed = true;
    // The flag set above is in place before this ad is requested and shown, so its screen
    // disappears without reporting a close, and the adapter has to let the game resume anyway.
    PluginManager::Instance->RequestInterstitial();
    frames(2);
    const size_t m = mark();
    mediation().ShowInterstialAd();
    frames(4);
    EXPECT_TRUE(
        inOrder(logSince(m), {"Interstitial activity destroyed without being closed first.", "Game should resume."}));
    // Comes last because the adapters go with this object. One frame runs before the log is
    // searched for the adapter's farewell line.
    world().destroy(plugin_);
    frame();
    EXPECT_TRUE(loggedSince(m, "InterstitialAdTest was destroyed!"));
}

// One way AdMob can answer the menu request, with two moments that bracket the answer. The first
// must be the smaller, since the test runs the difference between them.
struct StartUpCase {
    const char* fill;
    bool loaded;
    float waiting, answered;  // seconds: still waiting at the first, gone on by the second
    const char* text;
};

class AdMobStartUpTest : public AdsFixture, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(AdMobStartUpTest, TheMenuInterstitialLetsTheStartUpGoOn) {
    const StartUpCase& c = GetParam();
    // AdMob is listed for the menu only, while the game pages get Vungle. A request to Vungle
    // would therefore show that the start-up had wrongly failed over.
    BaseData b = record({ADS::VUNGLE});
    b.MenuAds = {ADS::ADMOB, ADS::NIMBREL};
    configure(b);
    PluginManager::Instance->NextScene = "";
    client(ADS::ADMOB).fill = c.fill;
    world().setCurrentScene("Init", 0);
    const size_t m = mark();
    PluginManager::Instance->ContinueToGame();
    frames(c.waiting);
    EXPECT_EQ(PluginManager::Instance->startupStep(), "menu ad");
    // Runs up to the second moment, not for that long again: for "silent" 7.9 s and then 0.2 s,
    // which puts the adapter's time limit between 7.9 and 8.1 s.
    frames(c.answered - c.waiting);
    EXPECT_TRUE(loggedSince(m, c.text));
    EXPECT_EQ(PluginManager::Instance->startupStep(), "hand-over") << "OnAdmobInitialized went on";
    EXPECT_TRUE(AdmobHandler_Nimbrel::Instance->isIntialized);
    EXPECT_EQ(mediation().LoadedAd, c.loaded ? ADS::ADMOB : ADS::NONE) << "a start-up failure does not fail over";
    // Holds for the loaded case too: the menu request doesn't go through the mediation's pass over
    // the networks.
    EXPECT_EQ(interstitialAttempts(m), Names{});
}

const StartUpCase kStartUps[] = {
    {"always", true, 0.4f, 1, "Admob Request Loaded"},
    {"never", false, 0.4f, 1, "Admob Request Failed"},
    {"silent", false, 7.9f, 8.1f, "Admob menu interstitial not answered in time; the game goes on"},
};

INSTANTIATE_TEST_SUITE_P(Answers, AdMobStartUpTest, ::testing::ValuesIn(kStartUps),
                         [](const auto& info) { return std::string(info.param.fill); });

TEST_F(AdapterRulesTest, AdMobGamePageRequestWithoutAnInterstitialObjectFailsOver) {
    configure(record({ADS::ADMOB, ADS::APPLOVIN}));
    const size_t m = mark();
    PluginManager::Instance->RequestInterstitial();  // Initialize never ran: no interstitial object
    frames(1);
    EXPECT_TRUE(loggedSince(m, "Admob Request Failed"));
    // The pass takes the networks in the order of the record. AdMob's failure within its own
    // request hands over to AppLovin, which fills.
    EXPECT_EQ(interstitialAttempts(m), (Names{"ADMOB", "APPLOVIN"}));
    EXPECT_EQ(mediation().LoadedAd, ADS::APPLOVIN);
}

TEST_F(AdapterRulesTest, AdMobBannersOnlyWhereTheConfigurationAllowsThem) {
    // The allowed round comes second, so the banner it made is still there for the checks after
    // the loop.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        BaseData b = record({ADS::ADMOB});
        b.isBannerAdAvailable = allowed;
        b.isMiniBannerAdAvailable = allowed;
        configure(b);
        AdmobHandler_Nimbrel& admob = *AdmobHandler_Nimbrel::Instance;
        EXPECT_EQ(admob.IsBannerAdAvailable(), allowed);
        EXPECT_EQ(admob.IsMiniBannerAdAvailable(), allowed);
        const size_t m = mark();
        admob.ShowBannerView();
        admob.ShowMiniBannerView();
        frames(1);
        // The normal and the mini banner log the same line, so two calls give a count of 2. When
        // they aren't allowed, both calls must do nothing at all, not even create the object
        // looked for below.
        EXPECT_EQ(countSince(m, "ads: AdMob show banner"), allowed ? 2 : 0);
        EXPECT_EQ(world().find("AdMobBanner") != nullptr, allowed);
        // Also called in the round where nothing was shown, so hiding has to cope without a banner
        // and log no close.
        admob.HideBannerView();
        admob.HideMiniBannerView();
        frames(0.1f);
        EXPECT_EQ(countSince(m, "ads: AdMob close banner"), allowed ? 2 : 0);
        EXPECT_EQ(world().find("AdMobBanner"), nullptr);
    }
    // The banner is hidden by now but its view remains, so its position can still be read. The
    // rectangle is 300 wide and touches the right edge of a 1280 screen, which puts its centre at
    // 1280 - 150 = 1130.
    ASSERT_TRUE(AdmobHandler_Nimbrel::Instance->bannerView);
    // The medium rectangle sits where the service puts x 20000: at the right edge.
    EXPECT_FLOAT_EQ(AdmobHandler_Nimbrel::Instance->bannerView->centre().x, 1280 - 150);
}

}  // namespace
}  // namespace adstest
