/*
 * Builds the data file's path on demand and keeps it in a function-local string, where empty means
 * not yet computed, so reset only has to clear it.
 */
#include "framework/core/GameConstants_Nimbrel.h"

#include "engine/app/Application.h"

namespace {
std::string& cachedPath() {
    static std::string path;
    return path;
}
}  // namespace

const std::string& GameConstants_Nimbrel::LocalGameDataPath() {
    std::string& p = cachedPath();
    if (p.empty()) p = eng::Application::persistentDataPath() + "/GameData.dat";
    return p;
}

void GameConstants_Nimbrel::reset() { cachedPath().clear(); }
