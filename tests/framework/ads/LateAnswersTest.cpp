// Answers that come when the walk has moved on, and shows that must not spoil another kind's
// advert: a rewarded video filled after its time limit is shown through the network that
// filled it (or the player is told there is none), a Vungle rewarded show leaves a waiting
// Vungle interstitial, and the time limit runs on a paused screen.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "framework/core/PluginManager.h"

namespace adstest {
namespace {

using Names = std::vector<std::string>;

class LateAnswersTest : public AdsFixture {
protected:
    PluginManager& plugin() { return *PluginManager::Instance; }
    int rewards(size_t m) const { return countSince(m, "On Rewarded Video Finished:::Revive"); }
};

TEST_F(LateAnswersTest, ARewardedVideoFilledAfterItsTimeLimitPlaysThroughTheNetworkThatFilled) {
    configure(record({ADS::UNITY, ADS::VUNGLE}));
    client(ADS::UNITY).rewardedFill = "never";
    client(ADS::VUNGLE).latency = 40;  // fills, but after the limit
    startNetworks();
    size_t m = mark();
    plugin().RequestRewardedVideoAd();
    frames(31);
    ASSERT_EQ(rewardedAttempts(m), (Names{"UNITY", "VUNGLE"}));
    ASSERT_EQ(mediation().LoadedRewardedAd, ADS::NONE) << "the pass ended without a video";
    frames(10);
    ASSERT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE) << "the late fill is taken while the pipeline is idle";
    ASSERT_EQ(mediation().currentRewardedNetwork(), ADS::UNITY) << "the list entry of the last attempt";

    struct Case {
        const char* what;
        ADS pipeline;  // what the pipeline says is loaded when the player taps
        bool plays;
    };
    const Case cases[] = {
        {"the late video of the network that filled", ADS::VUNGLE, true},
        {"a network that has nothing after all", ADS::ADMOB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mediation().LoadedRewardedAd = c.pipeline;
        m = mark();
        plugin().ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
        frames(7);
        if (c.plays) {
            EXPECT_EQ(countSince(m, "ads: Vungle show rewarded"), 1);
            EXPECT_EQ(toasts(m), Names{});
            EXPECT_EQ(rewards(m), 1);
        } else {
            EXPECT_EQ(toasts(m), Names{"No Ads please try later..."});
            EXPECT_EQ(rewards(m), 0);
        }
        EXPECT_FALSE(loggedSince(m, "ads: UnityAds show rewarded failed")) << "never the earlier attempt's entry";
    }
}

TEST_F(LateAnswersTest, AVungleRewardedShowLeavesAWaitingVungleInterstitial) {
    configure(record({ADS::VUNGLE}));
    startNetworks();
    plugin().RequestInterstitial();
    plugin().RequestRewardedVideoAd();
    frames(2);
    ASSERT_EQ(mediation().LoadedAd, ADS::VUNGLE);
    ASSERT_EQ(mediation().LoadedRewardedAd, ADS::VUNGLE);
    size_t m = mark();
    plugin().ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
    frames(7);
    ASSERT_EQ(rewards(m), 1);
    m = mark();
    plugin().ShowLevelCompletedInterstitialAd();
    frames(2);
    EXPECT_EQ(countSince(m, "ads: Vungle show interstitial"), 1) << "the next level end shows the interstitial";
}

TEST_F(LateAnswersTest, TheRequestTimeLimitRunsOnAPausedScreen) {
    mediation().requestTimeOut = 5;
    configure(record({ADS::VUNGLE, ADS::APPLOVIN}));
    client(ADS::VUNGLE).fill = "silent";
    startNetworks();
    eng::Time::timeScale = 0;  // a paused screen
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded video" : "interstitial");
        const size_t m = mark();
        rewarded ? plugin().RequestRewardedVideoAd() : plugin().RequestInterstitial();
        frames(4.9f);
        EXPECT_EQ(rewarded ? rewardedAttempts(m) : interstitialAttempts(m), Names{"VUNGLE"});
        frames(0.2f);
        EXPECT_EQ(rewarded ? rewardedAttempts(m) : interstitialAttempts(m), (Names{"VUNGLE", "APPLOVIN"}));
    }
}

}  // namespace
}  // namespace adstest
