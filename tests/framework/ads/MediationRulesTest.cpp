// The mediation's rules beside the walk order: a waiting interstitial keeps the pipeline,
// the AdMob ad-to-ad delay, rewarded shows with nothing loaded or offline, a finished video
// resuming a frozen game, the delayed level-end interstitials, and the bounds a walk gets:
// time limits per network, passes that end, list entries that name no network.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ads/AppLovinAdsHandler.h"

namespace adstest {
namespace {

using Names = std::vector<std::string>;

class MediationRulesTest : public AdsFixture {
protected:
    // The list serves interstitials and rewarded videos alike, so one call prepares either kind of
    // request.
    void useList(std::vector<ADS> list, ADSHOWINGTYPE type = ADSHOWINGTYPE::NORMAL) {
        configure(record(std::move(list), type));
    }
    PluginManager& plugin() { return *PluginManager::Instance; }
};

// Covers requests made while a loaded advert has not been shown yet: no network is asked again and
// the loaded one stays, yet the rotation counter moves.
TEST_F(MediationRulesTest, ARequestWhileAnInterstitialWaitsChangesNothing) {
    useList({ADS::VUNGLE, ADS::APPLOVIN}, ADSHOWINGTYPE::ROTATIONAL);
    startNetworks();
    plugin().RequestInterstitial();
    frames(2);
    ASSERT_EQ(mediation().LoadedAd, ADS::VUNGLE);
    // The counter is a static member and may carry a value from earlier requests, so the test
    // compares with this reading and not with a fixed number.
    const int32_t preference = AdMediation::RotationInterstitialAdsPreference;
    const size_t m = mark();
    for (int i = 0; i < 3; ++i) plugin().RequestInterstitial();
    frames(2);
    EXPECT_EQ(interstitialAttempts(m), Names{});
    EXPECT_EQ(mediation().LoadedAd, ADS::VUNGLE);
    EXPECT_EQ(mediation().RequestInterstitialIndex, 0);
    // The rotation still counts the refused requests, as the game's requests always have.
    EXPECT_EQ(AdMediation::RotationInterstitialAdsPreference, (preference + 3) % 2);
}

// Each round loads and shows one AdMob interstitial, then sets the elapsed time by hand and asks
// again. A refusal counts as a failed network, so the walk goes on to AppLovin.
TEST_F(MediationRulesTest, AdMobGamePageRequestsWaitForTheAdToAdDelay) {
    struct Case {
        float sinceLoad;
        bool refused;
    };
    // The limit is inclusive: with a delay of 30, exactly 30 seconds is still refused and 30.5
    // passes.
    for (const Case c : {Case{10, true}, Case{30, true}, Case{30.5f, false}, Case{120, false}}) {
        SCOPED_TRACE("seconds since the last AdMob load: " + std::to_string(c.sinceLoad));
        useList({ADS::ADMOB, ADS::APPLOVIN});
        startNetworks();
        // The round before left its own value here, and this first request has to get through.
        plugin().lastShown = 1000;
        // An AdMob interstitial loads, and restarts the ad-to-ad timer, and is shown.
        plugin().RequestInterstitial();
        frames(2);
        ASSERT_EQ(mediation().LoadedAd, ADS::ADMOB);
        // Still exactly 0 after two seconds of frames, because the held PluginManager does not
        // advance the timer. That is why the test writes sinceLoad itself.
        EXPECT_EQ(plugin().lastShown, 0.0f);
        // Showing empties the pipeline; with an advert still waiting, the second request would be
        // ignored.
        mediation().ShowInterstialAd();
        frames(4);
        plugin().lastShown = c.sinceLoad;
        const size_t m = mark();
        plugin().RequestInterstitial();
        frames(2);
        EXPECT_EQ(loggedSince(m, "Admob Request Still In Delay Time"), c.refused);
        // A refused AdMob request still appears as an attempt, since the walk logs the network
        // before the refusal.
        EXPECT_EQ(interstitialAttempts(m), c.refused ? (Names{"ADMOB", "APPLOVIN"}) : (Names{"ADMOB"}));
        EXPECT_EQ(mediation().LoadedAd, c.refused ? ADS::APPLOVIN : ADS::ADMOB);
        // Empties the pipeline again for the next round.
        mediation().ShowInterstialAd();
        frames(4);
    }
}

// ADS holds pipeline states such as LOADING beside the networks, and a tap in such a state must
// give a toast and no show. The last case has a video loaded but no connection: the offline
// message wins.
TEST_F(MediationRulesTest, RewardedShowWithNothingLoadedOrOffline) {
    struct Case {
        bool online;
        ADS state;
        const char* toast;
    };
    for (const Case c :
         {Case{true, ADS::NONE, "No Ads please try later..."}, Case{true, ADS::LOADING, "No Ads please try later..."},
          Case{true, ADS::NEWREQUEST, "No Ads please try later..."}, Case{false, ADS::NONE, "Network Not Available"},
          Case{false, ADS::VUNGLE, "Network Not Available"}}) {
        SCOPED_TRACE(c.toast + std::string(" from state ") + std::to_string(static_cast<int>(c.state)));
        plugin().isInternetAvailable = c.online;
        mediation().LoadedRewardedAd = c.state;
        // A value other than the Revive asked for below, so that a refused show which still stored
        // its placement would be noticed.
        mediation().RewardPlacement = RewardType_Nimbrel::Hammer;
        const size_t m = mark();
        plugin().ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
        frames(1);
        EXPECT_EQ(toasts(m), Names{c.toast});
        EXPECT_EQ(mediation().LoadedRewardedAd, c.state) << "the state is left as it was";
        EXPECT_EQ(mediation().RewardPlacement, RewardType_Nimbrel::Hammer);
        // An empty string means that no advert is on screen.
        EXPECT_EQ(platform::ads::AdClient::shownAd(), "");
    }
}

// Runs with both kinds of answer, because the end of the video has to restore the time scale
// whichever thread reports it.
TEST_F(MediationRulesTest, ARewardedVideoFinishedWhileTheGameIsFrozenResumesTime) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "answers on a worker thread" : "answers on the main thread");
        useList({ADS::VUNGLE});
        allClients("always", 0.5f, threaded);
        startNetworks();
        plugin().RequestRewardedVideoAd();
        frames(2);
        ASSERT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE);
        eng::Time::timeScale = 0;  // a paused level offering a revive
        const size_t m = mark();
        plugin().ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
        // Checked before any frame is stepped: the show starts inside the call.
        EXPECT_EQ(platform::ads::AdClient::shownAd(), "Vungle rewarded");
        // The video plays to its end although the time scale is 0; the extra second leaves room
        // for the answer to arrive.
        frames(client(ADS::VUNGLE).rewardedLength + 1);
        EXPECT_EQ(eng::Time::timeScale, 1.0f);
        EXPECT_TRUE(loggedSince(m, "On Rewarded Video Finished:::Revive"));
        // No call in this test asks for this second video; finishing the first one does.
        EXPECT_EQ(rewardedAttempts(m), Names{"VUNGLE"}) << "the next video is asked for";
        // Two seconds are well beyond the 0.5 second latency, so the new video has loaded.
        frames(2);
        EXPECT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE);
    }
}

// The wait runs on game time, unlike the video and the request time limit, which go on while the
// game is frozen.
TEST_F(MediationRulesTest, LevelEndInterstitialsShowAfterTheirDelay) {
    struct Case {
        const char* call;
        // A pointer to member selects which delay the round makes long. Pause-to-home has no delay
        // of its own here and uses the level-completed one.
        float BaseData::AdsDelay::*delay;
        const char* page;
    };
    for (const Case c :
         {Case{"ShowLevelCompletedInterstitialAd", &BaseData::AdsDelay::LevelCompletedDelay, "Level_Completed"},
          Case{"ShowLevelFailedInterstitialAd", &BaseData::AdsDelay::LevelFailedDelay, "Level_Failed"},
          Case{"ShowPauseToHomeInterstitalAd", &BaseData::AdsDelay::LevelCompletedDelay, "Pause_To_Home"}}) {
        SCOPED_TRACE(c.call);
        BaseData b = record({ADS::APPLOVIN});
        // Both delays start short and the one under test then becomes 1.5, so a show that read the
        // wrong delay would come too early and fail the first check.
        b.AdsDelay = {30, 0.25f, 0.25f};
        b.AdsDelay.*c.delay = 1.5f;
        configure(b);
        plugin().RequestInterstitial();
        frames(1);
        ASSERT_EQ(mediation().LoadedAd, ADS::APPLOVIN);
        const size_t m = mark();
        plugin_->SendMessage(c.call);  // as the game's screens send it
        EXPECT_TRUE(loggedSince(m, "PluginManager.SetReachedPage: no service for it in this build"))
            << "the page goes to analytics";
        // The sum of running time decides: 0.5 gives no show, 3 frozen seconds add nothing, 0.9
        // more makes 1.4 and still none, and 0.2 more makes 1.6, past the 1.5 delay.
        frames(0.5f);
        eng::Time::timeScale = 0;  // frozen time does not count
        frames(3);
        EXPECT_FALSE(loggedSince(m, "ads: AppLovin show interstitial"));
        eng::Time::timeScale = 1;
        frames(0.9f);
        EXPECT_FALSE(loggedSince(m, "ads: AppLovin show interstitial"));
        frames(0.2f);
        EXPECT_TRUE(loggedSince(m, "ads: AppLovin show interstitial"));
        EXPECT_EQ(mediation().LoadedAd, ADS::NONE);
        // Lets the interstitial finish before the next round asks for one.
        frames(4);
    }
}

// The two kinds differ offline: a rewarded request stops before any network is asked, while an
// interstitial request still starts its walk.
TEST_F(MediationRulesTest, OfflineNothingIsRequestedOrShown) {
    plugin().isInternetAvailable = false;
    useList({ADS::VUNGLE, ADS::APPLOVIN});
    startNetworks();
    const size_t m = mark();
    plugin().RequestRewardedVideoAd();
    plugin().RequestInterstitial();
    frames(2);
    EXPECT_EQ(rewardedAttempts(m), Names{});
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::NONE);
    // The interstitial pipeline is asked (only a missing configuration stops it); Vungle
    // itself stays silent offline and the time limit moves the walk on.
    EXPECT_EQ(interstitialAttempts(m), Names{"VUNGLE"});
    // Set by hand to pretend that an advert is loaded, so that the missing connection is what
    // stops the show.
    mediation().LoadedAd = ADS::APPLOVIN;
    plugin().ShowLevelFailedInterstitialAd();
    // Longer than the record's one-second delay, so a show that was merely waiting would have
    // appeared.
    frames(3);
    EXPECT_FALSE(loggedSince(m, "ads: AppLovin show interstitial"));
}

// Follows one slow network through the limit and beyond: the walk moves on at about 30 seconds,
// and the fill at 40 must not replace the advert loaded meanwhile.
TEST_F(MediationRulesTest, ANetworkThatDoesNotAnswerInTimeCountsAsFailed) {
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded video" : "interstitial");
        useList({ADS::VUNGLE, ADS::APPLOVIN});
        startNetworks();
        platform::ads::AdClient& vungle = client(ADS::VUNGLE);
        vungle.latency = 40;  // answers, but after the limit
        const size_t m = mark();
        if (rewarded)
            plugin().RequestRewardedVideoAd();
        else
            plugin().RequestInterstitial();
        frames(29.5f);
        // A reference, so the later checks read the pipeline's current state and not a copy from
        // this moment.
        const ADS& state = rewarded ? mediation().LoadedRewardedAd : mediation().LoadedAd;
        EXPECT_EQ(state, ADS::LOADING);
        frames(1);
        EXPECT_TRUE(
            loggedSince(m, rewarded ? "Rewarded video request to VUNGLE not answered in time; trying the next network"
                                    : "Interstitial request to VUNGLE not answered in time; trying the next network"));
        // AppLovin is asked at about 30 seconds and fills half a second later, inside this step.
        frames(1);
        EXPECT_EQ(rewarded ? rewardedAttempts(m) : interstitialAttempts(m), (Names{"VUNGLE", "APPLOVIN"}));
        EXPECT_EQ(state, ADS::APPLOVIN);
        // Brings the total to 41.5 seconds, past Vungle's latency of 40.
        frames(10);  // Vungle's late fill
        EXPECT_TRUE(loggedSince(m, rewarded ? "Late rewarded video from VUNGLE kept by its network"
                                            : "Late interstitial from VUNGLE kept by its network"));
        EXPECT_EQ(state, ADS::APPLOVIN);
        vungle.latency = 0.5f;
        // The mediation lives on into the next round, where a loaded advert would block the
        // request.
        mediation().LoadedAd = mediation().LoadedRewardedAd = ADS::NONE;
    }
}

TEST_F(MediationRulesTest, TheTimeLimitIsASetting) {
    mediation().requestTimeOut = 5;
    useList({ADS::VUNGLE, ADS::APPLOVIN});
    // A silent client gives no answer at all, whereas "never" reports a failure; here the time
    // limit alone can move the walk on, between 4.9 and 5.1 seconds.
    client(ADS::VUNGLE).fill = "silent";
    const size_t m = mark();
    plugin().RequestInterstitial();
    frames(4.9f);
    EXPECT_EQ(interstitialAttempts(m), Names{"VUNGLE"});
    frames(0.2f);
    EXPECT_EQ(interstitialAttempts(m), (Names{"VUNGLE", "APPLOVIN"}));
}

// Failures that arrive inside the request call make the walk run on within that same call. It has
// to stop after one pass of the list instead of starting again at the top.
TEST_F(MediationRulesTest, APassOfNetworksThatFailAtOnceEndsIdle) {
    // Unity Ads has nothing ready and AdMob is within its delay: both fail before returning.
    useList({ADS::UNITY, ADS::ADMOB, ADS::UNITY});
    // Set before startNetworks(), or Unity Ads would already have placements loaded.
    client(ADS::UNITY).fill = "never";
    client(ADS::IRONSOURCE).rewardedFill = "never";
    startNetworks();
    // Puts AdMob inside its 30 second delay, so it refuses at once.
    plugin().lastShown = 0;
    size_t m = mark();
    plugin().RequestInterstitial();
    // No frame has been stepped, so the whole walk ran inside the call. UNITY appears twice
    // because the walk goes by list position and does not skip repeats.
    EXPECT_EQ(interstitialAttempts(m), (Names{"UNITY", "ADMOB", "UNITY"}));
    EXPECT_EQ(mediation().LoadedAd, ADS::NONE);
    EXPECT_TRUE(loggedSince(m, "Every interstitial network of the list was tried; none has an ad"));
    // A later request starts a new pass.
    m = mark();
    plugin().RequestInterstitial();
    EXPECT_EQ(interstitialAttempts(m).size(), 3u);
    // ironSource has no rewarded video available: the same for rewarded requests.
    configure(record({ADS::IRONSOURCE, ADS::UNITY}));
    m = mark();
    plugin().RequestRewardedVideoAd();
    // Unity Ads is still set to "never", so both entries fail and this pass also ends without a
    // frame.
    EXPECT_EQ(rewardedAttempts(m), (Names{"IRONSOURCE", "UNITY"}));
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::NONE);
}

// Entries that are states or the house value are not logged as attempts, and a list made up of
// them ends idle.
TEST_F(MediationRulesTest, InterstitialListEntriesThatNameNoNetwork) {
    struct Case {
        const char* name;
        std::vector<ADS> list;
        int32_t lastPreference;  // where the previous rotating request started
        Names attempts;
        ADS end;
    };
    const Case cases[] = {
        {"no entry names a network", {ADS::NIMBREL, ADS::NONE, ADS::LOADING}, -1, {}, ADS::NONE},
        {"a bad entry after a failing network", {ADS::VUNGLE, ADS::NEWREQUEST}, -1, {"VUNGLE"}, ADS::NONE},
        {"a bad entry restarts the walk at the top", {ADS::APPLOVIN, ADS::NIMBREL}, 0, {"APPLOVIN"}, ADS::APPLOVIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseData b = record(c.list, ADSHOWINGTYPE::ROTATIONAL);
        configure(b);
        // Makes the second case move past its first entry to the bad one; there the pass ends with
        // a single attempt.
        client(ADS::VUNGLE).fill = "never";
        // A rotating request starts one place after this value. In the last case 0 leads to entry
        // 1, NIMBREL, which names no network, so the walk goes back to entry 0 and AppLovin fills.
        // With -1 the start is entry 0.
        AdMediation::RotationInterstitialAdsPreference = c.lastPreference;
        // An advert left from an earlier round would make the request do nothing.
        mediation().LoadedAd = ADS::NONE;
        const size_t m = mark();
        plugin().RequestInterstitial();
        frames(2);
        EXPECT_EQ(interstitialAttempts(m), c.attempts);
        EXPECT_EQ(mediation().LoadedAd, c.end);
    }
}

// The rewarded walk logs the bad entry with its index and goes on to the next one in the same
// pass.
TEST_F(MediationRulesTest, ARewardedEntryThatNamesNoNetworkIsPassedOver) {
    configure(record({ADS::NIMBREL, ADS::VUNGLE}));
    startNetworks();
    size_t m = mark();
    plugin().RequestRewardedVideoAd();
    frames(2);
    EXPECT_TRUE(loggedSince(m, "Rewarded video list entry 0 (NIMBREL) names no network; passed over"));
    EXPECT_EQ(rewardedAttempts(m), Names{"VUNGLE"});
    ASSERT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE);
    plugin().ShowRewardedVideoAd(RewardType_Nimbrel::DoubleReward);
    // Long enough for the video, its reward and the fill of the next request, so the VUNGLE found
    // below is a new video.
    frames(7);
    EXPECT_TRUE(loggedSince(m, "On Rewarded Video Finished:::DoubleReward"));
    EXPECT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE) << "rewarded requests go on working";
}

}  // namespace
}  // namespace adstest
