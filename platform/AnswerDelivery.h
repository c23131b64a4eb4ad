// How a stand-in client hands an answer to the code that asked: on a worker thread of its own
// (as the real SDKs call back), waiting for it, or right here on the main thread. A handler
// that throws is logged as "WHO answer handler failed: WHAT" and costs nothing else.
#pragma once
#include <functional>
#include <string>

namespace platform {

void deliverAnswer(const std::function<void()>& handler, bool onWorkerThread, const std::string& who);

}  // namespace platform
