/*
 * Schedules reminders when the application pauses and withdraws them when it resumes, both through
 * the native bridge. The two halves share only the stored id list: ScheduleNotifications appends
 * to it, and CancelNotifications reads it, cancels what it names and empties it. Because the list
 * lives in PlayerPrefs, cancelling does not depend on anything remembered in memory.
 */
#include "framework/services/LocalNotificationHandler_Nimbrel.h"

#include <charconv>
#include <random>
#include <set>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

namespace {

// A part that is not a whole decimal number in range counts as 0 and is skipped.
int32_t parseId(const std::string& part) {
    int32_t v = 0;
    const char* end = part.data() + part.size();
    auto [p, ec] = std::from_chars(part.data(), end, v);
    // The whole part must be consumed: "1001" gives 1001, while "12x" stops at the x and an empty
    // part has no digits, so both give 0.
    if (ec != std::errc() || p != end) return 0;
    return v;
}

}  // namespace

bool LocalNotificationHandler_Nimbrel::bridgeReady() {
    return NimbrelLibHandler_Nimbrel::Instance && NimbrelLibHandler_Nimbrel::Instance->nativeFunctionalities;
}

void LocalNotificationHandler_Nimbrel::OnApplicationPause(bool paused) {
    if (!bridgeReady()) return;
    if (paused)
        ScheduleNotifications();
    else
        CancelNotifications();
}

void LocalNotificationHandler_Nimbrel::ScheduleNotifications() {
    // This also protects the range below, where size() - 1 on an empty list would wrap to a huge
    // index.
    if (notificationTexts.empty()) return;
    NimbrelLibHandler_Nimbrel* bridge = NimbrelLibHandler_Nimbrel::Instance;
    // Static, so the generator is seeded once and its sequence carries on from one pause to the
    // next.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, notificationTexts.size() - 1);
    const int days = static_cast<int>(notificationTexts.size());
    for (int d = 1; d <= days; ++d) {
        // With three texts the ids are 1001, 1002 and 1003, and they are the same at every pause.
        notificationId = 1000 + d;
        notificationString = eng::PlayerPrefs::GetString(GameConstants_Nimbrel::NOTIFICATION_IDS);
        notificationString += std::to_string(notificationId) + "#";
        // The id is stored before the bridge is called, so a notification that was scheduled is
        // already on the list.
        eng::PlayerPrefs::SetString(GameConstants_Nimbrel::NOTIFICATION_IDS, notificationString);
        // Drawn independently for each day, so one text may appear twice and another not at all.
        const std::string& text = notificationTexts[pick(random)];
        if (bridge) bridge->SetLocalNotification(notificationId, DaysToMilliSeconds(d), text);
    }
}

void LocalNotificationHandler_Nimbrel::CancelNotifications() {
    notificationString = eng::PlayerPrefs::GetString(GameConstants_Nimbrel::NOTIFICATION_IDS);
    NimbrelLibHandler_Nimbrel* bridge = NimbrelLibHandler_Nimbrel::Instance;
    // An id stored twice (two pauses without a resume) is cancelled once.
    std::set<int32_t> cancelled;
    size_t start = 0;
    // For "1001#1002#" the parts start at 0, 5 and 10. The last is empty and parses to 0, then
    // start becomes 11 and the loop ends. Using <= costs only that one harmless extra pass.
    while (start <= notificationString.size()) {
        size_t end = notificationString.find('#', start);
        if (end == std::string::npos) end = notificationString.size();
        notificationId = parseId(notificationString.substr(start, end - start));
        if (notificationId > 0 && cancelled.insert(notificationId).second && bridge)
            bridge->CancelNotification(notificationId);
        start = end + 1;
    }
    notificationString.clear();
    eng::PlayerPrefs::SetString(GameConstants_Nimbrel::NOTIFICATION_IDS, "");
}

void LocalNotificationHandler_Nimbrel::Reflect(eng::ClassBuilder<LocalNotificationHandler_Nimbrel>& c) {
    c.field("notificationTexts", &LocalNotificationHandler_Nimbrel::notificationTexts);
    c.method("ScheduleNotifications", &LocalNotificationHandler_Nimbrel::ScheduleNotifications);
    c.method("CancelNotifications", &LocalNotificationHandler_Nimbrel::CancelNotifications);
}
