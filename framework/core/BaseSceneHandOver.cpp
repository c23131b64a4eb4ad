/*
 * Takes the scene on to the next one in a fixed order: look for a menu-ad handler, load the
 * player's local data, then request the next scene.
 */
#include "framework/core/BaseSceneHandOver.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/HandlerCalls.h"
#include "framework/core/PluginManager.h"

void BaseSceneHandOver::Start() {
    if (HandlerCalls::find("MenuAdHandler_Nimbrel")) return;
    if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
    // A missing PluginManager and an unset NextScene both end as an empty name, which is logged
    // and leaves this scene open.
    const std::string next = PluginManager::Instance ? PluginManager::Instance->NextScene : std::string();
    if (next.empty()) {
        eng::Log::error("BaseScene: no PluginManager.NextScene to open");
        return;
    }
    eng::Log::info("BaseScene: no menu ad in this build; opening " + next);
    eng::World::current().requestLoad(next);
}

void BaseSceneHandOver::Reflect(eng::ClassBuilder<BaseSceneHandOver>&) {}
