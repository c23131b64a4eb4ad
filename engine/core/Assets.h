// Where packaged assets live: the source tree's assets/ for development builds, or a folder
// given on the command line; generated assets (sounds) live in the build's generated/ folder.
#pragma once
#include <string>

namespace eng {

class Assets {
public:
    static std::string dir();
    static std::string generatedDir();
    static void setDir(const std::string& d);
    static std::string path(const std::string& relative) { return dir() + "/" + relative; }
    // The persistent data folder (Application::persistentDataPath): the user's data folder
    // until one is set.
    static std::string dataDir();
    static void setDataDir(const std::string& d);
    static std::string defaultDataDir();
    // Whole file as text; false when it cannot be read.
    static bool readText(const std::string& path, std::string& out);
};

}  // namespace eng
