// A full-screen advert over a running level holds the game, as on a phone where the advert is
// an activity of its own: the countdown and the dinosaur stand still behind it, and the level
// goes on from where it was once the advert closes.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/AdMobInterstitialAd.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class AdvertHoldsLevelTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        client_ =
            static_cast<platform::ads::AdMobClient*>(world().createObject("AdNetworks")->AddComponent("AdMobClient"));
        ASSERT_TRUE(client_);
        client_->latency = 0.1f;
        client_->interstitialLength = 12;
        PlayerPrefs::SetInt("Level", 1);
        loadScene("level1");
        step(2);
        tap("MissionPanel/missionclose");
    }
    void TearDown() override {
        Input::ClearVirtualAxis("Vertical");
        EngineFixture::TearDown();
    }
    void tap(const std::string& path) {
        auto* e = world().findPath(path)->GetComponent<GUITexture>();
        ASSERT_NE(e, nullptr) << path;
        const glm::vec2 c = e->screenRect().centre();
        Input::queuePointer(c, true);
        Input::queuePointer(c, false);
        step(1);
    }
    std::string clock() { return world().findPath("HUD/Time_Text")->GetComponent<GUIText>()->text; }
    glm::vec3 dinosaur() { return world().findWithTag("Player")->transform().position(); }

    platform::ads::AdMobClient* client_ = nullptr;
};

TEST_F(AdvertHoldsLevelTest, InterstitialOverARunningLevelHoldsTheClockAndTheDinosaur) {
    auto ad = std::make_shared<platform::ads::AdMobInterstitialAd>("level end");
    ad->LoadAd({});
    Input::SetVirtualAxis("Vertical", 1);
    stepSeconds(2);
    ASSERT_TRUE(ad->IsLoaded());
    ASSERT_FALSE(Application::isPaused());
    ASSERT_NE(clock(), "01:00") << "the level runs before the advert";

    ad->Show();
    step(1);
    ASSERT_EQ(platform::ads::AdClient::shownAd(), "AdMob interstitial");
    EXPECT_TRUE(Application::isPaused());
    const std::string heldClock = clock();
    const glm::vec3 heldAt = dinosaur();
    stepSeconds(10);  // the player still holds the joystick forward
    EXPECT_EQ(clock(), heldClock) << "the countdown stood still behind the advert";
    EXPECT_LT(glm::distance(dinosaur(), heldAt), 1e-4f) << "the dinosaur did not walk behind the advert";
    EXPECT_EQ(platform::ads::AdClient::shownAd(), "AdMob interstitial") << "the advert counts its own time";

    stepSeconds(2.5f);  // it closes itself after its twelve seconds
    EXPECT_EQ(platform::ads::AdClient::shownAd(), "");
    EXPECT_FALSE(Application::isPaused());
    stepSeconds(2);
    EXPECT_NE(clock(), heldClock) << "the countdown goes on";
    EXPECT_GT(glm::distance(dinosaur(), heldAt), 0.5f) << "the dinosaur walks on";
}

}  // namespace
