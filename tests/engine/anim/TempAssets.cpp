/*
 * Swaps the engine's assets folder on construction and back on destruction. The clip set and
 * controller caches are shared by the whole process, so they are cleared after each swap;
 * otherwise files loaded from one folder would be served for the other.
 */
#include "TempAssets.h"

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Assets.h"

namespace test {

TempAssets::TempAssets() : previous_(eng::Assets::dir()) {
    eng::Assets::setDir(dir_.path());
    eng::ClipSet::clearCache();
    eng::AnimatorController::clearCache();
}

TempAssets::~TempAssets() {
    eng::Assets::setDir(previous_);
    eng::ClipSet::clearCache();
    eng::AnimatorController::clearCache();
}

void TempAssets::write(const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(dir_.path()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace test
