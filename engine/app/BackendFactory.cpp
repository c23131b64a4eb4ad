/*
 * Chooses the back end at run time; the headless branch ignores the size and never writes to
 * `error`.
 */
#include "engine/app/Backend.h"

namespace eng {

std::unique_ptr<Backend> makeHeadlessBackend();
std::unique_ptr<Backend> makeWindowBackend(int width, int height, std::string& error);

std::unique_ptr<Backend> Backend::create(bool headless, int width, int height, std::string& error) {
    if (headless) return makeHeadlessBackend();
    return makeWindowBackend(width, height, error);
}

}  // namespace eng
