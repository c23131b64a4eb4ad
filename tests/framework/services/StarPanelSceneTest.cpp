// The star-rating panel of the framework's first scene, clicked as a player clicks it: the
// rating only rises, four stars or more offer the store, fewer a thank-you, and either button
// closes the panel for good and reports "Star_Rating".
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Reachability.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/ButtonDispatcher.h"
#include "engine/ui/UIButton.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/RatePopHandler.h"
#include "framework/services/RatePopUp_Nimbrel.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs against the real "Init" scene, so the objects and paths used below are those of the scene
// itself.
class StarPanelSceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Reachability and the opened addresses are static state that an earlier test may have
        // changed.
        eng::Reachability::reset();
        eng::Application::clearOpenedUrls();
        std::string error;
        // Offline (nothing answers the probe) into an empty first scene; the panel stays.
        ASSERT_TRUE(
            eng::SceneLoader::addOverride("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:9/\"", error));
        // Both overrides must be in place before loadScene, which builds the objects they change.
        ASSERT_TRUE(eng::SceneLoader::addOverride("PluginManager:PluginManager.NextScene=\"EngineDemo\"", error));
        loadScene("Init");
        // Allows up to 200 frames for the change of scene. If it does not come, the assertion
        // below fails and the test body is not run.
        for (int i = 0; i < 200 && world().sceneName() != "EngineDemo"; ++i) step(1);
        ASSERT_EQ(world().sceneName(), "EngineDemo");
        // Rating is on for levels 3 and 7 only; the tests use 4 as a level that is not listed.
        BaseData b;
        b.RatePopUp.isEnabled = true;
        b.RatePopUp.levelNumbers = {3, 7};
        ServerDataHandler::Instance->BaseData = std::make_shared<BaseData>(b);
    }
    void TearDown() override {
        // Overrides are static and would otherwise reach the scenes loaded by later tests.
        eng::SceneLoader::clearOverrides();
        EngineFixture::TearDown();
    }
    eng::GameObject* panel() { return world().findPath("PluginManager/RatePopUp"); }
    void click(const std::string& path) {
        // A failed assertion leaves only click, not the test that called it, so the checks after
        // the call still run.
        eng::GameObject* o = world().find(path);
        ASSERT_TRUE(o) << path << " is not on screen";
        eng::ButtonDispatcher::press(*o->GetComponent<eng::UIButton>());
        step(1);
    }
    // Counts the stars whose "Lit" child is active; each bool adds 0 or 1.
    int lit() {
        int n = 0;
        for (int i = 0; i < 5; ++i)
            n += world().findPath("PluginManager/RatePopUp/Stars/" + std::to_string(i) + "/Lit")->activeSelf();
        return n;
    }
    bool shown(const char* button) {
        return world().findPath(std::string("PluginManager/RatePopUp/") + button)->activeSelf();
    }
    bool rated() { return GameDataHandler::Instance->GameData->isRated; }
};

TEST_F(StarPanelSceneTest, RatingOnlyRisesAndPicksTheButton) {
    struct Case {
        std::vector<int> stars;  // positions clicked, in order
        int lit;
        bool rate, thanks;
    };
    // Position n gives n + 1 stars. In the first row position 2 gives three and position 1, worth
    // two, does not lower it, so the thank-you shows. Adding position 3 raises it to four, which
    // brings up the rate button.
    const std::vector<Case> cases = {
        {{2, 1}, 3, false, true}, {{2, 1, 3}, 4, true, false}, {{4}, 5, true, false},
        {{0}, 1, false, true},    {{4, 0}, 5, true, false},    {{0, 1, 2, 3}, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stars));
        // Hides the panel left open by the row before, so finding it active below proves that this
        // call showed it.
        panel()->SetActive(false);
        RatePopHandler::Instance->ShowRatePopUp(3);
        step(1);
        ASSERT_TRUE(panel()->activeSelf());
        EXPECT_EQ(lit(), 0);  // every showing starts from no stars
        for (int s : c.stars) click("PluginManager/RatePopUp/Stars/" + std::to_string(s));
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(RatePopUp_Nimbrel::Instance->selectedStars, c.lit);
        EXPECT_EQ(shown("RateButton"), c.rate);
        EXPECT_EQ(shown("ThankYouButton"), c.thanks);
    }
    // Choosing stars alone does not count as having rated, which is also why the panel could be
    // shown for every row.
    EXPECT_FALSE(rated());
}

TEST_F(StarPanelSceneTest, EitherButtonClosesThePanelForGood) {
    struct Case {
        int star;
        const char* button;
        Lines urls;
    };
    // Position 4 is five stars and opens the store page; position 1 is two stars and opens
    // nothing.
    const std::vector<Case> cases = {{4, "RateButton", {"market://details?id=com.nimbrel.dinosmash"}},
                                     {1, "ThankYouButton", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The first row ends with isRated set, which would keep the panel from opening in the
        // second.
        GameDataHandler::Instance->GameData->isRated = false;
        eng::Application::clearOpenedUrls();
        RatePopHandler::Instance->ShowRatePopUp(3);
        step(1);
        click("PluginManager/RatePopUp/Stars/" + std::to_string(c.star));
        // Starts reading after the star click, so only what the button itself logs is counted.
        const size_t m = eng::Log::lineCount() + 1;
        click(std::string("PluginManager/RatePopUp/") + c.button);
        EXPECT_FALSE(panel()->activeSelf());
        EXPECT_TRUE(rated());
        EXPECT_EQ(eng::Application::openedUrls(), c.urls);
        int reported = 0;
        for (const eng::LogLine& l : eng::Log::since(m))
            reported += l.text.rfind("analytics: Crashlytics custom Star_Rating", 0) == 0;
        EXPECT_EQ(reported, 1);
        // Level 7 is listed and rating is still on, so only the rating already given can keep the
        // panel closed.
        RatePopHandler::Instance->ShowRatePopUp(7);
        step(1);
        EXPECT_FALSE(panel()->activeSelf());
    }
}

TEST_F(StarPanelSceneTest, NotOfferedWhenRatingIsOffOrTheLevelIsNotListed) {
    // Rating is on here, so the unlisted level is the only reason to refuse. The test hides
    // nothing afterwards, and the one check at the end serves both calls.
    RatePopHandler::Instance->ShowRatePopUp(4);
    // The copy keeps the level list, so level 3 is still listed and the switch alone must stop the
    // second call.
    BaseData off = *ServerDataHandler::Instance->BaseData;
    off.RatePopUp.isEnabled = false;
    ServerDataHandler::Instance->BaseData = std::make_shared<BaseData>(off);
    RatePopHandler::Instance->ShowRatePopUp(3);
    step(1);
    EXPECT_FALSE(panel()->activeSelf());
}

}  // namespace
