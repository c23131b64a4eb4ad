/*
 * Registers the front end's component types with the engine by text name, in one call that has to
 * come before any of them is looked up by that name.
 */
#include "frontend/FrontendComponents.h"

#include "engine/reflect/Registry.h"
#include "frontend/ButtonAnims.h"
#include "frontend/LevelButton.h"
#include "frontend/LevelSelection.h"
#include "frontend/Loading.h"
#include "frontend/MenuHandler.h"
#include "frontend/MoveUIBase.h"
#include "frontend/ScreenFit.h"
#include "frontend/SelectMe.h"
#include "frontend/Turntable.h"
#include "frontend/demo/CheckList.h"
#include "frontend/demo/DontDestroy.h"
#include "frontend/demo/Dummy_GameManagerHandler.h"
#include "frontend/demo/Dummy_MenuPageHandler.h"
#include "frontend/selectionDino.h"

void registerFrontendComponents() {
    using eng::registerComponent;
    // Each string is spelled exactly like its class, down to the small first letter of
    // selectionDino. Renaming a class does not change its string, so the two have to be kept in
    // step by hand. A type added here also needs its header included above.
    registerComponent<MoveUIBase>("MoveUIBase");
    registerComponent<ButtonAnims>("ButtonAnims");
    registerComponent<MenuHandler>("MenuHandler");
    registerComponent<SelectMe>("SelectMe");
    registerComponent<selectionDino>("selectionDino");
    registerComponent<LevelSelection>("LevelSelection");
    registerComponent<LevelButton>("LevelButton");
    registerComponent<Loading>("Loading");
    registerComponent<Turntable>("Turntable");
    registerComponent<ScreenFit>("ScreenFit");
    registerComponent<CheckList>("CheckList");
    registerComponent<DontDestroy>("DontDestroy");
    registerComponent<Dummy_MenuPageHandler>("Dummy_MenuPageHandler");
    registerComponent<Dummy_GameManagerHandler>("Dummy_GameManagerHandler");
}
