// Registers every component class of the game, the front end, the framework and the effects
// with the engine's registry (the engine registers its own).
#pragma once

void registerGameComponents();
