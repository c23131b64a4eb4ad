// Registers the ad mediation, the six network adapters, the self-promotion handlers and the
// stand-ins of the networks' client libraries with the engine's registry.
#pragma once

void registerAdComponents();
