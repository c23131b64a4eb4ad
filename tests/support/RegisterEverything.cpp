/*
 * Gives test code one call that registers the game's components.
 */
#include "app/Registration.h"
#include "support/EngineFixture.h"

namespace test {
void registerEverything() { registerGameComponents(); }
}  // namespace test
