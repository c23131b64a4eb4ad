// What every stand-in network does, seen through AdMob's client objects: the log lines of
// loads, fills, failures, shows and closes, the latency, answers on a worker thread, the
// full-screen advert (naming the network and the kind, closable, closing itself headless
// after its length, one at a time) and the rewarded outcomes.
#include <gtest/gtest.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/AdMobInterstitialAd.h"
#include "platform/ads/AdMobRewardBasedVideoAd.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform::ads;
using Names = std::vector<std::string>;

// Runs one AdMobClient in an engine world and judges it from outside: the ad objects' events, the
// AdOverlay object and the log lines starting with "ads: ". A test sets the client's fields, loads
// an ad, steps simulated time past the latency, shows the ad and steps again until it closes. The
// settings live on the shared client, so they must be in place before the load or show they are
// meant for. Interstitials are separate objects per test, while the rewarded video is reached
// through Instance() and keeps its handlers until they are cleared.
class AdClientTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::GameObject* o = world().createObject("AdNetworks");
        client_ = static_cast<AdMobClient*>(o->AddComponent("AdMobClient"));
        ASSERT_TRUE(client_);
        // Half a second of simulated time, so the one-second steps used after most loads are sure
        // to pass it.
        client_->latency = 0.5f;
        step(1);
    }
    void TearDown() override {
        // The flag is static and some tests turn it off, so it is put back before the base class
        // tears down and the next test starts.
        eng::Application::headless = true;
        EngineFixture::TearDown();
    }
    // The number of the next line to be logged: adLines(mark()) leaves out what was written before
    // the mark.
    size_t mark() const { return eng::Log::lineCount() + 1; }
    Names adLines(size_t m) const {
        Names out;
        // rfind with position 0 can match only at the very start, so a line that merely contains
        // "ads: " further on is not taken.
        for (const eng::LogLine& l : eng::Log::since(m))
            if (l.text.rfind("ads: ", 0) == 0) out.push_back(l.text);
        return out;
    }
    // Needs a fill setting that answers the next load with a fill. The check is an EXPECT because
    // ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<AdMobInterstitialAd> loadedInterstitial() {
        auto ad = std::make_shared<AdMobInterstitialAd>("unit");
        ad->LoadAd({});
        stepSeconds(1);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    // Looks the object up afresh on each call, since the overlay comes and goes with the advert;
    // null means it is not on screen.
    eng::GameObject* overlay(const std::string& child = "") const {
        return eng::World::current().findPath(child.empty() ? "AdOverlay" : "AdOverlay/" + child);
    }
    // A missing object reads as no text, so a comparison fails instead of following a null
    // pointer. An object that exists must carry a UIText.
    std::string overlayText(const std::string& child) const {
        eng::GameObject* o = overlay(child);
        return o ? o->GetComponent<eng::UIText>()->text : "";
    }

    AdMobClient* client_ = nullptr;
};

TEST_F(AdClientTest, LoadsAnswerAfterTheLatencyAndAreLogged) {
    // Loads take the entries in order: the first is answered with a failure, the second with a
    // fill.
    client_->fill = "fail,fill";
    auto ad = std::make_shared<AdMobInterstitialAd>("unit");
    int loaded = 0, failed = 0;
    ad->OnAdLoaded.add([&] { ++loaded; });
    ad->OnAdFailedToLoad.add([&](const AdFailedToLoadEventArgs& e) {
        ++failed;
        EXPECT_EQ(e.Message, "No fill");
    });
    const size_t m = mark();
    ad->LoadAd({});
    // The wait is split around the 0.5 s latency: nothing at 0.45 s, the answer by 0.55 s.
    stepSeconds(0.45f);
    EXPECT_EQ(failed, 0) << "not before the latency";
    stepSeconds(0.1f);
    EXPECT_EQ(failed, 1);
    // The same ad object may be loaded again after a failure; it needs no replacement.
    ad->LoadAd({});
    stepSeconds(0.6f);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(adLines(m), (Names{"ads: AdMob load interstitial", "ads: AdMob fail interstitial",
                                 "ads: AdMob load interstitial", "ads: AdMob fill interstitial"}));
}

TEST_F(AdClientTest, AnswersComeOnAWorkerThreadWhenSet) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "main thread");
        client_->threaded = threaded;
        auto ad = std::make_shared<AdMobInterstitialAd>("unit");
        std::thread::id seen;
        ad->OnAdLoaded.add([&] { seen = std::this_thread::get_id(); });
        ad->LoadAd({});
        stepSeconds(1);
        // The test's own thread drives the frames, so an unthreaded answer must carry this
        // thread's id and a threaded one a different id.
        EXPECT_EQ(seen != std::this_thread::get_id(), threaded);
    }
}

TEST_F(AdClientTest, SilentNetworksNeverAnswerAndGoneAdsHearNothing) {
    client_->fill = "silent";
    auto ad = std::make_shared<AdMobInterstitialAd>("unit");
    int answers = 0;
    ad->OnAdLoaded.add([&] { ++answers; });
    ad->OnAdFailedToLoad.add([&](const AdFailedToLoadEventArgs&) { ++answers; });
    ad->LoadAd({});
    // Sixty seconds is 120 times the latency, long enough to tell a silent network from a slow
    // one; neither event may fire.
    stepSeconds(60);
    EXPECT_EQ(answers, 0);
    client_->fill = "always";
    auto gone = std::make_shared<AdMobInterstitialAd>("unit");
    gone->LoadAd({});
    gone.reset();  // released before the answer: dropped, no crash
    stepSeconds(1);
}

TEST_F(AdClientTest, TheAdvertCoversTheScreenNamingNetworkAndKindAndClosesItselfHeadless) {
    auto ad = loadedInterstitial();
    int closed = 0;
    ad->OnAdClosed.add([&] { ++closed; });
    // Taken after the load, so the expected lines hold only the show and the close.
    const size_t m = mark();
    ad->Show();
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlayText("Backdrop/Network"), "AdMob");
    EXPECT_EQ(overlayText("Backdrop/Kind"), "Interstitial ad");
    EXPECT_EQ(overlay("Backdrop")->GetComponent<eng::UIImage>()->size, glm::vec2(1280, 800));
    EXPECT_TRUE(overlay("Close")->activeSelf()) << "an interstitial may be closed at once";
    EXPECT_EQ(AdClient::shownAd(), "AdMob interstitial");
    EXPECT_FALSE(ad->IsLoaded()) << "shown means used";
    // The two waits lie 0.1 s either side of the advert's length: still open just before it,
    // closed just after.
    stepSeconds(client_->interstitialLength - 0.1f);
    EXPECT_EQ(closed, 0);
    stepSeconds(0.2f);
    EXPECT_EQ(closed, 1);
    // The closed event is checked first; the overlay object is given one more frame to leave the
    // world.
    step(1);
    EXPECT_FALSE(overlay());
    EXPECT_EQ(adLines(m), (Names{"ads: AdMob show interstitial", "ads: AdMob close interstitial"}));
}

TEST_F(AdClientTest, InAWindowThePlayerClosesItARewardedVideoOnlyAfterItsLength) {
    // Outside headless mode the advert does not close itself, so the test must press the close
    // button as a player would.
    eng::Application::headless = false;
    auto& video = *AdMobRewardBasedVideoAd::Instance();
    video.LoadAd({}, "unit");
    stepSeconds(1);
    ASSERT_TRUE(video.IsLoaded());
    int rewarded = 0, closed = 0;
    video.OnAdRewarded.add([&](const Reward&) { ++rewarded; });
    video.OnAdClosed.add([&] { ++closed; });
    video.Show();
    EXPECT_EQ(overlayText("Backdrop/Kind"), "Rewarded video");
    EXPECT_FALSE(overlay("Close")->activeSelf());
    // One second past the length, the video has earned its close button but stays up until that is
    // pressed.
    stepSeconds(client_->rewardedLength + 1);
    EXPECT_EQ(closed, 0) << "waits for the player";
    ASSERT_TRUE(overlay("Close")->activeSelf());
    overlay("Close")->GetComponent<eng::UIButton>()->click();
    step(1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdClientTest, RewardedOutcomes) {
    struct Case {
        const char* setting;
        const char* closeWith;  // CloseAd's argument, as the protocol gives it; null = wait
        float after;            // seconds before closing or checking
        bool reward;
        bool closes;
        const char* line;
    };
    // The waits follow from how each outcome ends: completed and skipped run to their end within
    // 5.1 s, closed stops by 2.6 s, and failed needs hardly any time as nothing is shown. In the
    // last row CloseAd("completed") after 1 s overrides the "skipped" setting, so the reward is
    // paid.
    const Case cases[] = {
        {"completed", nullptr, 5.1f, true, true, "ads: AdMob close rewarded completed"},
        {"skipped", nullptr, 5.1f, false, true, "ads: AdMob close rewarded skipped"},
        {"closed", nullptr, 2.6f, false, true, "ads: AdMob close rewarded closed"},
        {"failed", nullptr, 0.1f, false, true, "ads: AdMob show rewarded failed"},
        {"completed", "", 1, false, true, "ads: AdMob close rewarded closed"},
        {"skipped", "completed", 1, true, true, "ads: AdMob close rewarded completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.closeWith ? std::string(" closed with '") + c.closeWith + "'" : ""));
        client_->rewardedOutcome = c.setting;
        auto& video = *AdMobRewardBasedVideoAd::Instance();
        video.LoadAd({}, "unit");
        stepSeconds(1);
        int rewarded = 0, closed = 0;
        // The video object outlives each case, and the old handlers hold references to counters
        // that are gone by now; they must be cleared before the next Show.
        video.OnAdRewarded.clear();
        video.OnAdClosed.clear();
        video.OnAdRewarded.add([&](const Reward&) { ++rewarded; });
        video.OnAdClosed.add([&] { ++closed; });
        const size_t m = mark();
        video.Show();
        stepSeconds(c.after);
        if (c.closeWith) eng::Registry::call(*client_, "CloseAd", c.closeWith);  // as automation's "call"
        step(1);
        EXPECT_EQ(rewarded, c.reward ? 1 : 0);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        const Names lines = adLines(m);
        // Looks for the one deciding line among those of the case; the other lines are not
        // compared.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
        EXPECT_EQ(AdClient::shownAd(), "");
    }
}

TEST_F(AdClientTest, OneAdvertAtATime) {
    auto first = loadedInterstitial();
    auto second = loadedInterstitial();
    first->Show();
    // Marked after the first Show, so the refused second one is the sole line expected.
    const size_t m = mark();
    second->Show();
    EXPECT_EQ(adLines(m), Names{"ads: AdMob show interstitial failed"});
    EXPECT_TRUE(second->IsLoaded()) << "still there for later";
    // Closes the first advert through the client, after which the second, still loaded, can be
    // shown without another load.
    eng::Registry::call(*client_, "CloseAd", "");
    step(1);
    EXPECT_EQ(AdClient::shownAd(), "");
    second->Show();
    EXPECT_EQ(AdClient::shownAd(), "AdMob interstitial");
}

}  // namespace

TEST_F(AdClientTest, TheBackKeyClosesAnAdvertOnlyWhenThePlayerMayCloseIt) {
    eng::Application::headless = false;  // in a window the player closes adverts
    EXPECT_FALSE(AdOverlay::closableShown());
    EXPECT_FALSE(AdOverlay::closeShown()) << "nothing on screen";

    // The returned pointer is dropped at the end of this statement, so the advert has to stay on
    // screen without the caller holding the ad object.
    loadedInterstitial()->Show();
    ASSERT_TRUE(eng::Application::isHeld());
    EXPECT_TRUE(AdOverlay::closableShown()) << "an interstitial may be closed at once";
    // closableShown() only asks, while closeShown() also closes and tells whether it did.
    EXPECT_TRUE(AdOverlay::closeShown());
    step(1);
    EXPECT_EQ(AdClient::shownAd(), "");
    EXPECT_FALSE(eng::Application::isPaused()) << "the game goes on";

    auto& video = *AdMobRewardBasedVideoAd::Instance();
    video.LoadAd({}, "unit");
    stepSeconds(1);
    int rewarded = 0;
    video.OnAdRewarded.add([&](const Reward&) { ++rewarded; });
    video.Show();
    stepSeconds(client_->rewardedLength / 2);
    EXPECT_FALSE(AdOverlay::closableShown()) << "a rewarded video only after its length";
    EXPECT_FALSE(AdOverlay::closeShown());
    EXPECT_EQ(AdClient::shownAd(), "AdMob rewarded");
    // Together with the first half this makes the length plus 0.5 s, so the same call that was
    // refused before now closes the video and the reward is paid.
    stepSeconds(client_->rewardedLength / 2 + 0.5f);
    EXPECT_TRUE(AdOverlay::closeShown());
    step(1);
    EXPECT_EQ(AdClient::shownAd(), "");
    EXPECT_EQ(rewarded, 1);
}
