/*
 * Fills the engine's registry with the service and localization components under fixed names, and
 * adds reset functions for three classes. Nothing is started here; the components do their work
 * once objects carry them.
 */
#include "framework/services/ServiceComponents.h"

#include "engine/reflect/Registry.h"
#include "framework/services/GooglePlayGamesHandler.h"
#include "framework/services/LocalNotificationHandler_Nimbrel.h"
#include "framework/services/OneSignalHandler_Nimbrel.h"
#include "framework/services/localization/LanguageHandler.h"
#include "framework/services/localization/Localization.h"
#include "framework/services/localization/Observer.h"
#include "framework/services/localization/SelectLanguageHandler.h"
#include "platform/native/DeviceInfo.h"
#include "platform/playgames/PlayGamesPlatform.h"
#include "platform/push/OneSignal.h"

void registerServiceComponents() {
    using eng::registerComponent;
    // The string is the name under which a component is looked up: the native bridge, for one,
    // calls "LocalNotificationHandler_Nimbrel" by it. Renaming the class is harmless, but changing
    // the string is not.
    registerComponent<GooglePlayGamesHandler>("GooglePlayGamesHandler");
    registerComponent<LocalNotificationHandler_Nimbrel>("LocalNotificationHandler_Nimbrel");
    registerComponent<OneSignalHandler_Nimbrel>("OneSignalHandler_Nimbrel");
    registerComponent<platform::playgames::PlayGamesPlatform>("PlayGamesPlatform");
    registerComponent<platform::DeviceInfo>("DeviceInfo");
    // The push client is used through static calls and is not registered as a component, so its
    // state needs a reset of its own.
    eng::Registry::instance().addReset(&platform::push::OneSignal::reset);

    registerComponent<Localization::TextReader>("TextReader");
    registerComponent<LanguageHandler>("LanguageHandler");
    registerComponent<SelectLanguageHandler>("SelectLanguageHandler");
    registerComponent<UITextObserver>("UITextObserver");
    registerComponent<TextObserver>("TextObserver");
    registerComponent<UITextObserver3D>("UITextObserver3D");
    registerComponent<ImageObserver>("ImageObserver");
    registerComponent<SpriteeObserver>("SpriteeObserver");
    eng::Registry::instance().addReset(&Localization::TextReader::reset);
    eng::Registry::instance().addReset(&LanguageHandler::reset);
}
