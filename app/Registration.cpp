/*
 * Gathers the registration functions of the game's modules into the one callback that main hands
 * to AppRunner::main; a new module's call belongs here too.
 */
#include "app/Registration.h"

#include "effects/EffectsComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/core/ads/AdComponents.h"
#include "framework/services/EngagementComponents.h"
#include "frontend/FrontendComponents.h"
#include "game/GameComponents.h"

void registerGameComponents() {
    registerGameLayerComponents();
    registerFrontendComponents();
    registerFrameworkComponents();
    registerAdComponents();
    registerEngagementComponents();
    registerEffectsComponents();
}
