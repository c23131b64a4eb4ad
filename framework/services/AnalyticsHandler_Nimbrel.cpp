/*
 * Every way of reporting a page, typed, textual or as a message, ends in report(), which fans it
 * out to the services one after another. What travels is the page name, an optional level and a
 * flag telling free text from a Page value; the flag matters only in the GameAnalytics step. Each
 * step looks up its own target, so a missing one costs only its own report. fromMessage checks the
 * whole message first, so a malformed one sends nothing at all.
 */
#include "framework/services/AnalyticsHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/services/CrashlyticsHandler_Nimbrel.h"
#include "framework/services/FacebookHandler_Nimbrel.h"
#include "framework/services/GameAnalytics_Handler_Nimbrel.h"
#include "framework/services/UnityAnalyticsHandler_Nimbrel.h"
#include "platform/analytics/GameAnalyticsClient.h"

using eng::Log;

std::string AnalyticsHandler_Nimbrel::PageName(Page page) {
    switch (page) {
        case Page::Menu_Page:
            return "Menu_Page";
        case Page::Game_Page:
            return "Game_Page";
        case Page::Level_Completed:
            return "Level_Completed";
        case Page::Level_Failed:
            return "Level_Failed";
        case Page::Pause_To_Home:
            return "Pause_To_Home";
        case Page::Revive_Clicked:
            return "Revive_Clicked";
        case Page::Revive_Success:
            return "Revive_Success";
        case Page::NimbrelAd_Clicked:
            return "NimbrelAd_Clicked";
        case Page::None:
            return "None";
    }
    // Reached only by a number cast to Page that matches no enumerator; it reports as "None" too.
    return "None";
}

// The last argument marks free text. Level_Completed with level 5 therefore sends the same name
// whether given as a Page or as text, but takes a different route to GameAnalytics.
void AnalyticsHandler_Nimbrel::SetReachedPage(Page page) { report(PageName(page), std::nullopt, false); }

void AnalyticsHandler_Nimbrel::SetReachedPage(Page page, int levelNo) { report(PageName(page), levelNo, false); }

void AnalyticsHandler_Nimbrel::SetReachedPage(const std::string& page) { report(page, std::nullopt, true); }

void AnalyticsHandler_Nimbrel::SetReachedPage(const std::string& page, int levelNo) { report(page, levelNo, true); }

void AnalyticsHandler_Nimbrel::report(const std::string& page, std::optional<int> levelNo, bool textPage) {
    // Tested before the first service is called, so an empty name reaches none of them.
    if (page.empty()) {
        Log::error("Analytics: a page name is required; nothing reported");
        return;
    }
    // Each adapter is part of the framework's first scene; one that is missing from a build
    // is skipped rather than taking the others down with it.
    if (auto* c = CrashlyticsHandler_Nimbrel::Instance)
        levelNo ? c->TrackCustomEvent(page, *levelNo) : c->TrackCustomEvent(page);
    else
        Log::error("Analytics: CrashlyticsHandler_Nimbrel is missing; " + page + " not sent to Crashlytics");
    // A missing Facebook adapter is passed over without a log line, unlike the other three.
    if (auto* f = FacebookHandler_Nimbrel::Instance) levelNo ? f->LogEvent(page, *levelNo) : f->LogEvent(page);
    if (auto* u = UnityAnalyticsHandler_Nimbrel::Instance)
        levelNo ? u->TrackEvent(page, *levelNo) : u->TrackEvent(page);
    else
        Log::error("Analytics: UnityAnalyticsHandler_Nimbrel is not started; " + page + " not sent to it");
    // Free text with a level goes straight to the client and so does not need the GameAnalytics
    // adapter to exist. The other three combinations go through the adapter.
    if (textPage && levelNo) {
        platform::analytics::GameAnalyticsClient::NewDesignEvent(page, static_cast<float>(*levelNo));
    } else if (auto* g = GameAnalytics_Handler_Nimbrel::Instance) {
        levelNo ? g->TrackCustomEvent(page, static_cast<float>(*levelNo)) : g->TrackCustomEvent(page);
    } else {
        Log::error("Analytics: GameAnalytics_Handler_Nimbrel is missing; " + page + " not sent to GameAnalytics");
    }
}

// Traced for {"page": 2, "levelNo": 7}: the level is read as 7, page 2 lies within 0 to 8 and
// becomes "Level_Completed", and report() gets both. A bare 2 reports the same page without a
// level.
void AnalyticsHandler_Nimbrel::fromMessage(MessageArg arg) {
    const nlohmann::json& j = arg.value;
    // An object without "page" leaves this referring to the object itself, which is neither number
    // nor text and so ends in the last error branch. The contains test is required, since reading
    // an absent key of a const JSON object is undefined.
    const nlohmann::json& page = j.is_object() && j.contains("page") ? j["page"] : j;
    std::optional<int> levelNo;
    if (j.is_object() && j.contains("levelNo")) {
        // A value such as 3.0 is a floating-point number in JSON and is refused. A bad level drops
        // the whole report, not just the level.
        if (!j["levelNo"].is_number_integer()) {
            Log::error("Analytics: levelNo must be a whole number; nothing reported");
            return;
        }
        levelNo = j["levelNo"].get<int>();
    }
    if (page.is_number_integer()) {
        // Read wide and compared before the cast, so large numbers are not cut down into a valid
        // page. None, at 8, is the upper bound: -1 and 9 are both refused.
        const long long v = page.get<long long>();
        if (v < 0 || v > static_cast<int>(Page::None)) {
            Log::error("Analytics: no page " + std::to_string(v) + "; nothing reported");
            return;
        }
        report(PageName(static_cast<Page>(v)), levelNo, false);
    } else if (page.is_string()) {
        // Text equal to an enumerator's name still counts as free text.
        report(page.get<std::string>(), levelNo, true);
    } else {
        Log::error("Analytics: a page name is required; nothing reported");
    }
}

void AnalyticsHandler_Nimbrel::Reflect(eng::ClassBuilder<AnalyticsHandler_Nimbrel>& c) {
    // One reflected name serves all four overloads, because fromMessage chooses by the shape of
    // its argument.
    c.method("SetReachedPage", &AnalyticsHandler_Nimbrel::fromMessage);
}
