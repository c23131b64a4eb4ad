#include "app/Registration.h"

#include "game/GameComponents.h"

void registerGameComponents() {
    registerGameLayerComponents();
}
