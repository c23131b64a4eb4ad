// Boots the engine from the command line and runs frames: in a window in real time, or
// headless, or driven line by line through the automation protocol.
#pragma once
#include <string>

#include "engine/app/CommandLine.h"

namespace eng {

class AppRunner {
public:
    using Registrar = void (*)();

    static int main(int argc, char** argv, Registrar registerGame);

    // In-process start for tests: headless, data in `dataDir`, no scene loaded yet.
    static void bootHeadless(const std::string& dataDir, Registrar registerGame = nullptr);
    // The same in a real window (benchmarks of drawing); false when no window could open.
    static bool bootWindowed(const std::string& dataDir, Registrar registerGame = nullptr);
    // Shows what the last frame drew (windowed boots).
    static void presentFrame();
    static void shutdown();

    // Registers the engine's own components (renderers, colliders, interface, ...).
    static void registerEngineComponents();

private:
    static void boot(const std::string& dataDir, Registrar registerGame, bool headless);
};

}  // namespace eng
