/*
 * Answers where assets and persistent data live, from two process-wide folder strings that the
 * setters replace, and reads whole files as text.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
// A static inside a function is built on first use, so other static initialisers may call this.
std::string& assetsDir() {
#ifdef DS_ASSETS_DIR
    static std::string d = DS_ASSETS_DIR;
#else
    static std::string d = "assets";
#endif
    return d;
}
std::string& dataFolder() {
    static std::string d;
    return d;
}
}  // namespace

std::string Assets::dir() { return assetsDir(); }

std::string Assets::generatedDir() {
#ifdef DS_GENERATED_DIR
    return DS_GENERATED_DIR;
#else
    return assetsDir() + "/../build/generated";
#endif
}

void Assets::setDir(const std::string& d) { assetsDir() = d; }

std::string Assets::defaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/dino-smash";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/dino-smash";
    return "dino-smash-data";
}

std::string Assets::dataDir() {
    // Setting an empty folder therefore brings the default back on the next call.
    if (dataFolder().empty()) dataFolder() = defaultDataDir();
    return dataFolder();
}

void Assets::setDataDir(const std::string& d) { dataFolder() = d; }

bool Assets::readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file still succeeds, with empty text.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace eng
