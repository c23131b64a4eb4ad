// The engine's tests know only the engine's own components, which every boot registers.
#include "support/EngineFixture.h"

namespace test {
void registerEverything() {}
}  // namespace test
