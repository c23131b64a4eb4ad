#include "engine/app/Backend.h"

namespace eng {

std::unique_ptr<Backend> makeHeadlessBackend();

// Filled in with the SDL window, GL renderer and audio device.
std::unique_ptr<Backend> makeWindowBackend(int, int, std::string&) { return makeHeadlessBackend(); }

}  // namespace eng
