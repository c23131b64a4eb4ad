/*
 * Reports a broken invariant to the log and to standard error, flushed there because abort() need
 * not flush streams, then ends the process.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace eng {

void checkFailed(const char* condition, const char* message, const char* file, int line) {
    const std::string text =
        std::string(file) + ":" + std::to_string(line) + ": check failed: " + condition + ": " + message;
    Log::error(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
