// Boots the engine from the command line and runs frames: in a window in real time, or
// headless, or driven line by line through the automation protocol. The program and the
// tests start through the same boot().
#pragma once
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace eng {

class AppRunner {
public:
    using Registrar = void (*)();

    struct BootOptions {
        std::string dataDir;  // empty: the user's data folder
        bool headless = true;
        int width = 1280, height = 800;
        std::string assetsDir;          // empty: the packaged assets
        std::vector<std::string> sets;  // OBJECT:COMPONENT.FIELD=JSON, checked against the scenes
        std::string startScene;         // checked for --set too when it is not in the build order
        std::string logEcho = "-";      // as Log::setEcho takes it
    };

    static int main(int argc, char** argv, Registrar registerGame);

    // Registers every component, returns the process state to its start (time, input,
    // statics, sound, reachability, quit and pause), adds the settings, opens the store and
    // the back end: a window unless `headless`, or headless with a warning when none opens.
    // False with a message when a setting is bad; nothing is opened then.
    static bool boot(const BootOptions& options, Registrar registerGame, std::string& error);
    // In-process start for tests: headless, data in `dataDir`, no scene loaded yet.
    static void bootHeadless(const std::string& dataDir, Registrar registerGame = nullptr);
    // The same in a real window (benchmarks of drawing); false when no window could open.
    static bool bootWindowed(const std::string& dataDir, Registrar registerGame = nullptr);
    // Shows what the last frame drew (windowed boots).
    static void presentFrame();
    static void shutdown();

    // Registers the engine's own components (renderers, colliders, interface, ...).
    static void registerEngineComponents();
};

}  // namespace eng
