/*
 * Turns the argument list into a CommandLine in one left-to-right pass, stopping at the first
 * mistake and leaving its message in `error`. Fields set before that keep their values, so a
 * caller has to look at `error` before using the rest. A repeated flag overwrites its earlier
 * value, except --set, which accumulates.
 */
#include "engine/app/CommandLine.h"

#include <cstdlib>

namespace eng {

const char* CommandLine::usage() {
    return "usage: dino-smash [--headless] [--automation] [--data-dir DIR] [--scene NAME] [--size WxH]\n"
           "                  [--set OBJECT:COMPONENT.FIELD=JSON]... [--log FILE] [--assets DIR]\n";
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    auto value = [&](size_t& i, const std::string& flag) -> std::string {
        if (i + 1 >= args.size()) {
            c.error = flag + " needs a value";
            return "";
        }
        // Advancing the caller's index consumes the value, so the loop does not read it as a flag;
        // even one that starts with dashes is taken as it is.
        return args[++i];
    };
    for (size_t i = 0; i < args.size() && c.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless")
            c.headless = true;
        else if (a == "--automation")
            c.automation = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--data-dir")
            c.dataDir = value(i, a);
        else if (a == "--scene")
            c.scene = value(i, a);
        else if (a == "--log")
            c.logFile = value(i, a);
        else if (a == "--assets")
            c.assetsDir = value(i, a);
        else if (a == "--set")
            c.sets.push_back(value(i, a));
        else if (a == "--size") {
            const std::string v = value(i, a);
            const size_t x = v.find('x');
            char* end1 = nullptr;
            char* end2 = nullptr;
            const long w = x == std::string::npos ? 0 : std::strtol(v.c_str(), &end1, 10);
            const long h = x == std::string::npos ? 0 : std::strtol(v.c_str() + x + 1, &end2, 10);
            // Without an 'x', `end2` is still null, and the first test short-circuits before it is
            // dereferenced. "1280x800" splits at index 4 and leaves `end2` on the terminator;
            // "1280x800px" leaves it on the 'p' and is refused.
            if (x == std::string::npos || w < 64 || h < 64 || w > 8192 || h > 8192 || *end2 != '\0')
                c.error = "--size takes WIDTHxHEIGHT, for example 1280x800";
            else {
                c.width = static_cast<int>(w);
                c.height = static_cast<int>(h);
            }
        } else {
            c.error = "unknown argument '" + a + "'";
        }
    }
    return c;
}

}  // namespace eng
