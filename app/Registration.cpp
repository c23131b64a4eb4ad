#include "app/Registration.h"

#include "framework/FrameworkComponents.h"
#include "framework/core/ads/AdComponents.h"
#include "frontend/FrontendComponents.h"
#include "game/GameComponents.h"

void registerGameComponents() {
    registerGameLayerComponents();
    registerFrontendComponents();
    registerFrameworkComponents();
    registerAdComponents();
}
