// Daily reminders that bring the player back: one per configured text, one a day, scheduled
// through the native bridge when the game goes to the background and all cancelled when it
// comes back (and when the bridge starts). Their ids (1000 + days ahead) are remembered in
// the preference "NotificationIds" as "1001#1002#...#", so a restart can still cancel them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LocalNotificationHandler_Nimbrel : public eng::Singleton<LocalNotificationHandler_Nimbrel> {
public:
    std::vector<std::string> notificationTexts;

    void ScheduleNotifications();
    void CancelNotifications();

    static int64_t DaysToMilliSeconds(int64_t days) { return days * 86400000; }
    static int64_t HoursToMilliSeconds(int64_t hours) { return hours * 3600000; }
    static int64_t SecondsToMilliSeconds(int64_t seconds) { return seconds * 1000; }
    static int64_t DaysToHours(int64_t days) { return days * 24; }
    static int64_t HoursToMinutes(int64_t hours) { return hours * 60; }
    static int64_t MinutesToSeconds(int64_t minutes) { return minutes * 60; }

    void OnApplicationPause(bool paused) override;
    static void Reflect(eng::ClassBuilder<LocalNotificationHandler_Nimbrel>& c);

private:
    static bool bridgeReady();

    std::string notificationString;
    int32_t notificationId = 0;
};
