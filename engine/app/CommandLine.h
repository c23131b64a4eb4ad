// The game's command line:
//   dino-smash [--headless] [--automation] [--data-dir DIR] [--scene NAME] [--size WxH]
//              [--set OBJECT:COMPONENT.FIELD=JSON]... [--log FILE]
#pragma once
#include <string>
#include <vector>

namespace eng {

struct CommandLine {
    bool headless = false;
    bool automation = false;
    bool help = false;
    std::string dataDir;
    std::string scene;
    std::string logFile;
    std::string assetsDir;
    int width = 1280;
    int height = 800;
    std::vector<std::string> sets;
    std::string error;  // non-empty when the line does not parse

    static CommandLine parse(int argc, char** argv);
    static CommandLine parse(const std::vector<std::string>& args);
    static const char* usage();
};

}  // namespace eng
