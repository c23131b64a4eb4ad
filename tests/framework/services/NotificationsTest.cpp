// Reminders scheduled through the native bridge when the game goes to the background and
// cancelled when it comes back, the ids kept in "NotificationIds", and the push client's start.
#include <gtest/gtest.h>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/core/PluginManager.h"
#include "framework/services/LocalNotificationHandler_Nimbrel.h"
#include "framework/services/OneSignalHandler_Nimbrel.h"
#include "platform/native/DeviceInfo.h"
#include "platform/push/OneSignal.h"

namespace {

using Handler = LocalNotificationHandler_Nimbrel;

// Every check here reads the list of recorded native calls from index before onwards, so calls
// made during the framework's start-up never count towards a test's expectations.
class NotificationsTest : public fwtest::FrameworkFixture {
protected:
    // The handler is added only after start-up has succeeded and gets its texts directly from the
    // test. The call count is taken last, which makes everything recorded afterwards the result of
    // the test's own steps. Passing an empty list replaces the three default texts.
    void start(std::vector<std::string> texts = {"Come back!", "Smash again!", "The town awaits"}) {
        serveOnline("{}", "{}");
        startInit();
        ASSERT_TRUE(runStartup());
        handler = PluginManager::Instance->gameObject()->AddComponent<Handler>();
        handler->notificationTexts = std::move(texts);
        before = nativeCalls().size();
    }
    // Returns whole call lines in the order they were made. rfind with position 0 can match only
    // at the start of a line, so it works as a starts-with test and does not search the rest.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        const auto all = nativeCalls();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
        return out;
    }
    std::string ids() const { return eng::PlayerPrefs::GetString("NotificationIds"); }
    // The frame after the change gives the components a chance to act on the signal before a test
    // looks at the calls or the stored ids.
    void pause(bool paused) {
        eng::Application::setPaused(paused);
        settleFrame();
    }

    Handler* handler = nullptr;
    size_t before = 0;
};

TEST_F(NotificationsTest, GoingToTheBackgroundSchedulesOneADayAndComingBackCancelsThem) {
    start();
    pause(true);
    const auto scheduled = calls("SetNotification(");
    ASSERT_EQ(scheduled.size(), 3u);
    const std::vector<std::string> texts = handler->notificationTexts;
    // Day d uses id 1000 + d and a delay of d days in milliseconds. For d = 2 the line must begin
    // with "SetNotification(1002, 172800000, Dino Smash, ".
    for (int d = 1; d <= 3; ++d) {
        const std::string head =
            "SetNotification(" + std::to_string(1000 + d) + ", " + std::to_string(86400000LL * d) + ", Dino Smash, ";
        ASSERT_EQ(scheduled[d - 1].rfind(head, 0), 0u) << scheduled[d - 1];
        // Cuts out the text between the head and the next comma, so a reminder text used here must
        // not contain a comma itself. The test asks only that the text is one of the handler's,
        // because which text falls on which day is not fixed.
        const std::string text =
            scheduled[d - 1].substr(head.size(), scheduled[d - 1].find(',', head.size()) - head.size());
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    // Each id is followed by a "#", the last one included, so a later schedule can simply be
    // appended.
    EXPECT_EQ(ids(), "1001#1002#1003#");

    pause(false);
    EXPECT_EQ(
        calls("CancelNotification("),
        (std::vector<std::string>{"CancelNotification(1001)", "CancelNotification(1002)", "CancelNotification(1003)"}));
    EXPECT_EQ(ids(), "");
}

TEST_F(NotificationsTest, TwoPausesWithoutAResumeStoreEachIdTwiceAndOneCancelClearsThem) {
    start();
    pause(true);
    // Calling the handler directly gives it the signal again while the application already counts
    // as paused. The new ids are added to the stored ones instead of replacing them.
    handler->OnApplicationPause(true);  // a second background signal before any resume
    EXPECT_EQ(ids(), "1001#1002#1003#1001#1002#1003#");
    pause(false);
    // Six stored ids lead to three cancel calls, so an id that was stored twice is not cancelled
    // twice.
    EXPECT_EQ(calls("CancelNotification(").size(), 3u);
    EXPECT_EQ(ids(), "");
}

TEST_F(NotificationsTest, TheStoredIdsAreReadPartByPartAndBadPartsSkipped) {
    struct Case {
        std::string stored;
        std::vector<std::string> cancelled;
    };
    // A part counts only if it is wholly a positive number in range. In "abc#0#-5#1002##7x#" the
    // word, the zero, the negative number, the empty part and the digits with a letter behind them
    // are all passed over, which leaves 1002. The long strings show that 100000 separators or
    // letters do no harm either.
    const Case cases[] = {
        {"", {}},
        {"abc#0#-5#1002##7x#", {"CancelNotification(1002)"}},
        {"99999999999#1001", {"CancelNotification(1001)"}},  // out of range counts as 0
        {std::string(100000, '#') + "1003", {"CancelNotification(1003)"}},
        {std::string(100000, 'z'), {}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.substr(0, 30));
        // Moving the start index for each case keeps the cancel calls of earlier cases out of this
        // one's result.
        before = nativeCalls().size();
        eng::PlayerPrefs::SetString("NotificationIds", c.stored);
        handler->CancelNotifications();
        EXPECT_EQ(calls("CancelNotification("), c.cancelled);
        // The key must end up empty even when no part of it led to a cancel call.
        EXPECT_EQ(ids(), "");
    }
}

TEST_F(NotificationsTest, NoTextsScheduleNothingAndNoBridgeMeansNoSchedule) {
    start({});
    pause(true);
    EXPECT_TRUE(calls("SetNotification(").empty());
    EXPECT_EQ(ids(), "");
    pause(false);

    handler->notificationTexts = {"Come back!"};
    // The handler has a text again by now, so the missing bridge is the only reason left for
    // scheduling nothing. The frame after the call lets the removal take effect before the next
    // pause.
    world().destroy(world().findPath("PluginManager")->GetComponent("NimbrelLibHandler_Nimbrel"));
    settleFrame();
    pause(true);
    EXPECT_TRUE(calls("SetNotification(").empty());
}

TEST_F(NotificationsTest, TheUnitConversionsAreSixtyFourBitProducts) {
    // 30 days are 30 * 86400000 = 2592000000 ms, above the 32-bit limit of 2147483647. A product
    // formed in 32 bits would already have overflowed before being widened to the result.
    EXPECT_EQ(Handler::DaysToMilliSeconds(30), 2592000000LL);
    EXPECT_EQ(Handler::HoursToMilliSeconds(1000), 3600000000LL);
    EXPECT_EQ(Handler::SecondsToMilliSeconds(3000000), 3000000000LL);
    EXPECT_EQ(Handler::DaysToHours(2), 48);
    EXPECT_EQ(Handler::HoursToMinutes(3), 180);
    EXPECT_EQ(Handler::MinutesToSeconds(4), 240);
}

// NotificationsTest already brings in the test base class, so only the parameter interface is
// added. The pair holds the device model and whether the client should start.
class PushStartTest : public NotificationsTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(PushStartTest, TheClientStartsUnlessTheDeviceIsALava) {
    const auto [model, starts] = GetParam();
    start();
    world().createObject("Device")->AddComponent<platform::DeviceInfo>()->deviceModel = model;
    const size_t logBefore = log().size();
    auto* push = world().createObject("Push")->AddComponent<OneSignalHandler_Nimbrel>();
    // The id is set before the first frame that follows, and the init line expected below carries
    // it.
    push->OneSignalID = "APPID";
    settleFrame();
    std::vector<std::string> lines;
    const auto all = log();
    for (size_t i = logBefore; i < all.size(); ++i)
        if (all[i].rfind("push: ", 0) == 0) lines.push_back(all[i]);
    if (!starts) {
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(platform::push::OneSignal::initialized());
        return;
    }
    // The whole list is compared, so an additional push line or a changed order of the set-up
    // calls fails the test as well.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "push: OneSignal log level VERBOSE NONE", "push: OneSignal requires user privacy consent false",
                  "push: OneSignal init APPID", "push: OneSignal notification opened handler none",
                  "push: OneSignal end init", "push: OneSignal in focus displaying Notification"}));
    EXPECT_TRUE(platform::push::OneSignal::initialized());
}
// The match is case-sensitive and may fall anywhere in the model: "Phone LAVA" is held back, while
// "lava x1" starts the client.
INSTANTIATE_TEST_SUITE_P(Push, PushStartTest,
                         ::testing::Values(std::pair{"LAVA X1", false}, std::pair{"Phone LAVA", false},
                                           std::pair{"lava x1", true}, std::pair{"Desktop PC", true}));

}  // namespace
