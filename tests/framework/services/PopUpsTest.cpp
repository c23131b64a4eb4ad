// The native rate and share invitations at the configured levels, and the promo code through
// the native dialog's answer (a message to "PluginManager", as the phone sends it).
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

namespace {

using Lines = std::vector<std::string>;
// The arguments as dialogsSince returns them, without the call's name and closing bracket: title,
// message, the two button names and a flag.
const std::string kRateDialog = "Dino Smash, Please Rate this game, Rate US, Cancel, false";
const std::string kShareDialog = "Dino Smash, Share Dino Smash with your friends!, Share, Cancel, false";

class PopUpsTest : public servicestest::ServicesFixture {
protected:
    // Dereferences the record directly, so it may be used only while GameDataHandler holds one.
    GameData& record() { return *GameDataHandler::Instance->GameData; }
    // Takes the same route as the phone's reply, a message by name to the plugin object, and then
    // runs a frame before the test looks at the outcome.
    void answer(const std::string& method, const std::string& payload) {
        plugin_->SendMessage(method, payload);
        frames(1);
    }
};

TEST_F(PopUpsTest, RateDialogAtListedLevelsUntilThePlayerRated) {
    PluginManager& pm = *PluginManager::Instance;
    struct Step {
        int level;
        bool dialog;
        const char* answer;  // "" = none
    };
    // Levels [3, 7]: 3 asks, 4 does not; "no" at 3 leaves 7 asking; "yes" at 7 ends it.
    const std::vector<Step> steps = {{3, true, "no"}, {4, false, ""}, {7, true, "yes"}, {3, false, ""}, {7, false, ""}};
    // The steps share one record, so an answer affects the steps after it. The mark is renewed for
    // each, which limits the check to the dialogs of that step.
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        const size_t m = mark();
        pm.ShowRatePopUp(s.level);
        EXPECT_EQ(dialogsSince(m), s.dialog ? Lines{kRateDialog} : Lines{});
        if (*s.answer) answer("AlertCallback", s.answer);
    }
    EXPECT_TRUE(record().isRated);
    // The list covers all the steps, so a single entry also shows that "no" at level 3 opened
    // nothing.
    EXPECT_EQ(eng::Application::openedUrls(), (Lines{"market://details?id=com.nimbrel.dinosmash"}));
    // The unconditional form does not look at isRated.
    const size_t m = mark();
    pm.ShowRatePopUp();
    EXPECT_EQ(dialogsSince(m), Lines{kRateDialog});
}

TEST_F(PopUpsTest, NothingWhenRatingIsOffOrThereIsNoConfigurationOrRecord) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // The arrangements add up, as none is undone. The first one reads the configuration and must
    // therefore run before the second removes it, and the third still runs without a
    // configuration.
    const std::vector<Case> cases = {
        {"rating disabled",
         [&] {
             BaseData b = *ServerDataHandler::Instance->BaseData;
             b.RatePopUp.isEnabled = false;
             configure(b);
         }},
        {"no configuration", [&] { ServerDataHandler::Instance->BaseData.reset(); }},
        {"no local record", [&] { GameDataHandler::Instance->GameData.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const size_t m = mark();
        for (int level : {3, 7}) PluginManager::Instance->ShowRatePopUp(level);
        // Without a configuration the forms that take no level must stay silent too, although they
        // do not consult the level list.
        if (!ServerDataHandler::Instance->BaseData) {
            PluginManager::Instance->ShowRatePopUp();
            PluginManager::Instance->ShowSharePopUp();
            PluginManager::Instance->ShowSharePopUp(5);
        }
        EXPECT_EQ(dialogsSince(m), Lines{});
    }
}

TEST_F(PopUpsTest, ShareDialogAtEveryListedLevelAndYesOpensTheChooser) {
    const size_t m = mark();
    // With levels 5 and 8 configured, 6 is passed over and the second 5 asks again, which gives
    // three dialogs. Unlike the rating, sharing has no flag that ends the invitations.
    for (int level : {5, 6, 8, 5}) PluginManager::Instance->ShowSharePopUp(level);
    EXPECT_EQ(dialogsSince(m), (Lines{kShareDialog, kShareDialog, kShareDialog}));
    answer("AlertCallback", "yes");
    // linesSince removes only the prefix, so the closing bracket of the call is still part of the
    // expected text.
    EXPECT_EQ(linesSince(m, "native: nativeIntentShare("),
              Lines{"https://play.google.com/store/apps/details?id=com.nimbrel.dinosmash)"});
}

TEST_F(PopUpsTest, PromoCodeOnceInAnyLetterCaseAndOnlyOnline) {
    PluginManager::Instance->ShowPromoPage(
        {{"msg", "Got a code?"}, {"yesButtonName", "Apply"}, {"noButtonName", "Later"}});
    EXPECT_EQ(NimbrelLibHandler_Nimbrel::Instance->nativeDialogType(), NativeDialogType::PROMOPAGE);
    struct Step {
        const char* what;
        bool online;
        std::string code;
        Lines toasts;
        bool applied;
    };
    const std::string applied = "Promo Code Applied Successfully..!";
    // The order matters, because the applied flag carries over from step to step. Being offline is
    // reported even though the code is right, and leaves it usable later. The wrong code differs
    // in its last digit only. Success shows its toast twice, and from then on the same code is
    // refused as used.
    const std::vector<Step> steps = {
        {"offline", false, "TOVIK907", {"Internet Not available"}, false},
        {"wrong code", true, "TOVIK908", {"Invalid PromoCode"}, false},
        {"10 000 characters", true, std::string(10000, 'T'), {"Invalid PromoCode"}, false},
        {"empty", true, "", {"Invalid PromoCode"}, false},
        {"other letter case", true, "tOvIk907", {applied, applied}, true},
        {"second use", true, "TOVIK907", {"Promo Code is valid for one time..!"}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        online(s.online);
        const size_t m = mark();
        answer("PromoCallback", s.code);
        EXPECT_EQ(toastsSince(m), s.toasts);
        EXPECT_EQ(record().isPromoCodeApplied, s.applied);
    }
    // The flag reaches the data file at the next save point.
    eng::Application::setPaused(true);
    // Reads the file back instead of the record in memory, so it shows that pausing really saved
    // the flag.
    EXPECT_EQ(GameDataHandler::Instance->getLocalGameData(GameConstants_Nimbrel::LocalGameDataPath()),
              R"({"isPromoCodeApplied":true,"isRated":false})");
}

// Here the entered and the configured code are equal, both being empty. A plain comparison would
// accept that, so the refusal must come from a check of its own.
TEST_F(PopUpsTest, PromoCodeWithoutAConfiguredCodeIsRefused) {
    BaseData b = *ServerDataHandler::Instance->BaseData;
    b.Promo.PromoCode = "";
    configure(b);
    const size_t m = mark();
    answer("PromoCallback", "");
    EXPECT_EQ(toastsSince(m), Lines{"Invalid PromoCode"});
    EXPECT_FALSE(record().isPromoCodeApplied);
}

}  // namespace
