// Reporting a page: the four forms on PluginManager and on the entry point reach Crashlytics,
// Facebook, the engine's analytics and GameAnalytics in that order with their parameters;
// Facebook is skipped before its client is initialised; a page needs a name.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "framework/core/PluginManager.h"
#include "framework/services/AnalyticsHandler_Nimbrel.h"
#include "framework/services/FacebookHandler_Nimbrel.h"

namespace {

using Page = AnalyticsHandler_Nimbrel::Page;
using Lines = std::vector<std::string>;

class AnalyticsReportTest : public servicestest::ServicesFixture {
protected:
    // Facebook's client is not ready after the fixture's set-up, so a test that expects its events
    // has to call this first. Initialisation needs time to settle before the flag is set.
    void initialiseFacebook() {
        FacebookHandler_Nimbrel::Instance->Initialize();
        settle();
        ASSERT_TRUE(FacebookHandler_Nimbrel::Instance->isInitialized);
    }
    // The events the clients took, in order (the delivery lines left out).
    Lines events(size_t m) const {
        Lines out;
        // Only lines written after the mark are looked at. Those about delivery or initialisation
        // are dropped, since they are not part of the reporting being compared.
        for (const std::string& l : linesSince(m, "analytics: "))
            if (l.find(" sent ") == std::string::npos && l.find("send failed") == std::string::npos &&
                l.find("initialise") == std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(AnalyticsReportTest, EveryFormReachesTheFourServicesInOrder) {
    initialiseFacebook();
    struct Case {
        const char* what;
        // Each form is wrapped in a function so that its own overload is called, while the loop
        // treats all of them alike.
        std::function<void()> report;
        Lines expected;
    };
    PluginManager& pm = *PluginManager::Instance;
    AnalyticsHandler_Nimbrel& a = *AnalyticsHandler_Nimbrel::Instance;
    // Without a level, Crashlytics gets the filler pair "Reached", while Facebook and the engine's
    // analytics get an empty set of parameters and GameAnalytics the bare name.
    const Lines completed = {R"(Crashlytics custom Level_Completed {"Reached":"Reached"})",
                             "Facebook event Level_Completed 1 {}", "UnityAnalytics custom Level_Completed {}",
                             "GameAnalytics design Level_Completed"};
    // With a level, the page name also serves as the parameter's key. Crashlytics takes the 7 as
    // text, Facebook and the engine's analytics take it as a number, and GameAnalytics has it as
    // the event's value.
    const Lines failed7 = {R"(Crashlytics custom Level_Failed {"Level_Failed":"7"})",
                           R"(Facebook event Level_Failed 1 {"Level_Failed":7})",
                           R"(UnityAnalytics custom Level_Failed {"Level_Failed":7})",
                           "GameAnalytics design Level_Failed 7"};
    const Lines star = {R"(Crashlytics custom Star_Rating {"Reached":"Reached"})", "Facebook event Star_Rating 1 {}",
                        "UnityAnalytics custom Star_Rating {}", "GameAnalytics design Star_Rating"};
    const Lines star3 = {
        R"(Crashlytics custom Star_Rating {"Star_Rating":"3"})", R"(Facebook event Star_Rating 1 {"Star_Rating":3})",
        R"(UnityAnalytics custom Star_Rating {"Star_Rating":3})", "GameAnalytics design Star_Rating 3"};
    const std::vector<Case> cases = {
        {"PluginManager page", [&] { pm.SetReachedPage(Page::Level_Completed); }, completed},
        {"PluginManager page and level", [&] { pm.SetReachedPage(Page::Level_Failed, 7); }, failed7},
        {"PluginManager text", [&] { pm.SetReachedPage("Star_Rating"); }, star},
        {"PluginManager text and level", [&] { pm.SetReachedPage("Star_Rating", 3); }, star3},
        {"entry point page", [&] { a.SetReachedPage(Page::Level_Completed); }, completed},
        {"entry point page and level", [&] { a.SetReachedPage(Page::Level_Failed, 7); }, failed7},
        {"entry point text", [&] { a.SetReachedPage(std::string("Star_Rating")); }, star},
        {"entry point text and level", [&] { a.SetReachedPage(std::string("Star_Rating"), 3); }, star3},
        {"message to PluginManager, page number and level",
         [&] {
             // The message carries its arguments by name. Page number 3 has to arrive as
             // Level_Failed, so changing the order of the page values would break such callers.
             plugin_->SendMessage("SetReachedPage", {{"page", 3}, {"levelNo", 7}});
         },
         failed7},
        {"message to PluginManager, page name", [&] { plugin_->SendMessage("SetReachedPage", "Star_Rating"); }, star},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark is set anew for each case, so events of earlier cases are not counted again.
        const size_t m = mark();
        c.report();
        // Whole lists are compared, which checks the order of the services and the absence of
        // extra events along with the text.
        EXPECT_EQ(events(m), c.expected);
    }
}

TEST_F(AnalyticsReportTest, BeforeFacebookIsReadyOnlyTheOtherThreeHearOfIt) {
    // Facebook is left uninitialised on purpose. Its event is skipped, and the other three still
    // arrive in their usual order.
    const size_t m = mark();
    PluginManager::Instance->SetReachedPage(Page::Level_Failed, 7);
    EXPECT_EQ(events(m), (Lines{R"(Crashlytics custom Level_Failed {"Level_Failed":"7"})",
                                R"(UnityAnalytics custom Level_Failed {"Level_Failed":7})",
                                "GameAnalytics design Level_Failed 7"}));
}

TEST_F(AnalyticsReportTest, PagesWithoutANameAreNotReported) {
    // With Facebook ready, all four services could report, so an empty list shows that the page
    // itself was turned down.
    initialiseFacebook();
    // Refused are an empty name, null, the numbers 42 and -1, which match no page, and an array.
    // The fifth value has a proper name but a level that is not a number: the whole report is
    // dropped, not just the level.
    for (const nlohmann::json& bad :
         {nlohmann::json(""), nlohmann::json(nullptr), nlohmann::json(42), nlohmann::json(-1),
          nlohmann::json{{"page", "Menu_Page"}, {"levelNo", "x"}}, nlohmann::json::array()}) {
        SCOPED_TRACE(bad.dump());
        const size_t m = mark();
        PluginManager::Instance->SetReachedPage(bad);
        EXPECT_EQ(events(m), Lines{});
    }
}

}  // namespace
