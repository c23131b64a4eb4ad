// Registers the framework's components (and the native component's stand-in they talk to)
// with the engine's registry. Called once by the game's registration.
#pragma once

void registerFrameworkComponents();
