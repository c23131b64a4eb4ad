/*
 * Configures and starts the push client once, in Start, from the app id and consent setting held
 * by the component.
 */
#include "framework/services/OneSignalHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "platform/native/DeviceInfo.h"
#include "platform/push/OneSignal.h"

using platform::push::OneSignal;

void OneSignalHandler_Nimbrel::Start() {
    // The match is case-sensitive and comes first, so on such a model none of the client's calls
    // are made.
    if (platform::DeviceInfo::model().find("LAVA") != std::string::npos) return;
    OneSignal::SetLogLevel(OneSignal::LOG_LEVEL::VERBOSE, OneSignal::LOG_LEVEL::NONE);
    // Has to precede EndInit, so that the client already knows about the consent rule when it
    // starts.
    OneSignal::SetRequiresUserPrivacyConsent(requiresUserPrivacyConsent);
    OneSignal::StartInit(OneSignalID).HandleNotificationOpened(nullptr).EndInit();
    OneSignal::SetInFocusDisplaying(OneSignal::OSInFocusDisplayOption::Notification);
}

void OneSignalHandler_Nimbrel::Reflect(eng::ClassBuilder<OneSignalHandler_Nimbrel>& c) {
    c.field("OneSignalID", &OneSignalHandler_Nimbrel::OneSignalID);
    c.staticField("requiresUserPrivacyConsent", &OneSignalHandler_Nimbrel::requiresUserPrivacyConsent, false);
}
