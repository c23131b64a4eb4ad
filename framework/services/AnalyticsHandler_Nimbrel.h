// The single entry point for reporting where the player has got to ("pages") to the four
// analytics services at once, in this order: Crashlytics, Facebook app events, the engine's
// analytics, GameAnalytics. A page is one of `Page` (reported by its name) or free text.
#pragma once
#include <optional>
#include <string>

#include "engine/core/Singleton.h"
#include "framework/core/MessageArg.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class AnalyticsHandler_Nimbrel : public eng::Singleton<AnalyticsHandler_Nimbrel> {
public:
    enum class Page : int32_t {
        Menu_Page = 0,
        Game_Page = 1,
        Level_Completed = 2,
        Level_Failed = 3,
        Pause_To_Home = 4,
        Revive_Clicked = 5,
        Revive_Success = 6,
        NimbrelAd_Clicked = 7,
        None = 8,
    };
    static std::string PageName(Page page);

    void SetReachedPage(Page page);
    void SetReachedPage(Page page, int levelNo);
    void SetReachedPage(const std::string& page);
    void SetReachedPage(const std::string& page, int levelNo);

    static void Reflect(eng::ClassBuilder<AnalyticsHandler_Nimbrel>& c);

private:
    void report(const std::string& page, std::optional<int> levelNo, bool textPage);
    // The message form: a page number, a page name, or {"page": number or name, "levelNo": n}.
    void fromMessage(MessageArg arg);
};
