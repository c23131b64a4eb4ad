/*
 * Enters the analytics, sign-in and pop-up components, together with the platform clients they sit
 * on, into the engine's registry under text names. It runs as one block guarded by a single
 * lookup, so calling it again changes nothing. Handlers come first and clients after them, all in
 * the same registry.
 */
#include "framework/services/EngagementComponents.h"

#include "engine/reflect/Registry.h"
#include "framework/services/AnalyticsHandler_Nimbrel.h"
#include "framework/services/CrashlyticsHandler_Nimbrel.h"
#include "framework/services/EngagementPopUps.h"
#include "framework/services/FacebookHandler_Nimbrel.h"
#include "framework/services/GameAnalytics_Handler_Nimbrel.h"
#include "framework/services/LoginHandler.h"
#include "framework/services/LoginSceneCalls.h"
#include "framework/services/OnClickRate.h"
#include "framework/services/RatePopHandler.h"
#include "framework/services/RatePopUp_Nimbrel.h"
#include "framework/services/SignInPanel.h"
#include "framework/services/TwitterHandler.h"
#include "framework/services/UnityAnalyticsHandler_Nimbrel.h"
#include "platform/analytics/CrashlyticsClient.h"
#include "platform/analytics/GameAnalyticsClient.h"
#include "platform/analytics/UnityAnalyticsClient.h"
#include "platform/social/FacebookClient.h"
#include "platform/social/TwitterClient.h"

void registerEngagementComponents() {
    using eng::registerComponent;
    // The first name stands for the whole list. If AnalyticsHandler_Nimbrel were registered
    // elsewhere beforehand, everything below would be skipped.
    if (eng::Registry::instance().find("AnalyticsHandler_Nimbrel")) return;
    // This string has to stay identical to the one in the guard; if they differed, a second call
    // would register the list again.
    registerComponent<AnalyticsHandler_Nimbrel>("AnalyticsHandler_Nimbrel");
    registerComponent<CrashlyticsHandler_Nimbrel>("CrashlyticsHandler_Nimbrel");
    registerComponent<UnityAnalyticsHandler_Nimbrel>("UnityAnalyticsHandler_Nimbrel");
    registerComponent<GameAnalytics_Handler_Nimbrel>("GameAnalytics_Handler_Nimbrel");
    registerComponent<FacebookHandler_Nimbrel>("FacebookHandler_Nimbrel");
    registerComponent<TwitterHandler>("TwitterHandler");
    registerComponent<LoginHandler>("LoginHandler");
    registerComponent<LoginSceneCalls>("LoginSceneCalls");
    registerComponent<SignInPanel>("SignInPanel");
    registerComponent<EngagementPopUps>("EngagementPopUps");
    registerComponent<RatePopHandler>("RatePopHandler");
    registerComponent<RatePopUp_Nimbrel>("RatePopUp_Nimbrel");
    // A new component belongs below the guard like these, with a name that no other entry uses.
    registerComponent<OnClickRate>("OnClickRate");

    // The clients are registered without their namespaces, so their short names share one set of
    // keys with the handlers above.
    registerComponent<platform::analytics::CrashlyticsClient>("CrashlyticsClient");
    registerComponent<platform::analytics::UnityAnalyticsClient>("UnityAnalyticsClient");
    registerComponent<platform::analytics::GameAnalyticsClient>("GameAnalyticsClient");
    registerComponent<platform::social::FacebookClient>("FacebookClient");
    registerComponent<platform::social::TwitterClient>("TwitterClient");
}
