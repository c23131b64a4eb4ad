// DS_CHECK(condition, message): an invariant the code relies on. A broken one is a bug, not
// an input to handle: it logs the place and the message and aborts. On in debug, test and
// RelWithDebInfo builds (DS_CHECKS), compiled out of release builds.
#pragma once

namespace eng {
[[noreturn]] void checkFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace eng

#if defined(DS_CHECKS) && DS_CHECKS
#define DS_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0) : ::eng::checkFailed(#condition, message, __FILE__, __LINE__))
#else
#define DS_CHECK(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
