/*
 * Fills the engine's registry with the framework's component types under the names they are looked
 * up by, adds a reset function for the game constants, and then lets the services register theirs.
 */
#include "framework/FrameworkComponents.h"

#include "engine/reflect/Registry.h"
#include "framework/core/BaseSceneHandOver.h"
#include "framework/core/BridgeManager_Nimbrel.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/InternetHandler.h"
#include "framework/core/MainThread.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/core/TrackInstallsHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "framework/services/ServiceComponents.h"
#include "platform/native/NativeFunctionalities.h"

void registerFrameworkComponents() {
    using eng::registerComponent;
    // The first name registered below stands for the whole set, so a second call returns before it
    // adds the reset or the services again. Keep that name registered in this function, or the
    // check stops working.
    if (eng::Registry::instance().find("PluginManager")) return;
    registerComponent<PluginManager>("PluginManager");
    registerComponent<InternetHandler>("InternetHandler");
    registerComponent<ServerDataHandler>("ServerDataHandler");
    registerComponent<GameDataHandler>("GameDataHandler");
    registerComponent<MainThread>("MainThread");
    registerComponent<TrackInstallsHandler>("TrackInstallsHandler");
    registerComponent<BridgeManager_Nimbrel>("BridgeManager_Nimbrel");
    registerComponent<BaseSceneHandOver>("BaseSceneHandOver");
    registerComponent<NimbrelLibHandler_Nimbrel>("NimbrelLibHandler_Nimbrel");
    registerComponent<platform::NativeFunctionalities>("NativeFunctionalities");
    eng::Registry::instance().addReset(&GameConstants_Nimbrel::reset);
    registerServiceComponents();
}
