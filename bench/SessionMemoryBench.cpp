// Memory of the real game, windowed, driven through the automation protocol in a process of
// its own: from the start to the menu, then rounds of level 1, back to the menu, level 2, back
// to the menu (each level entered through the loading screen, its panels closed by taps and
// the dinosaur walking). Peak (VmHWM) and resident (VmRSS) memory after the first round and
// after the last.
#include <cstdlib>
#include <fstream>
#include <string>

#include "Figures.h"
#include "support/DinoDriver.h"
#include "support/GameProcess.h"

namespace bench {

namespace {

using Json = nlohmann::json;

// A /proc/PID/status line ("VmHWM:  123456 kB") in megabytes; -1 when missing.
double statusMegabytes(int pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    }
    return -1;
}

bool reachScene(test::GameProcess& game, const std::string& scene, int maxFrames) {
    const Json s = game.stepUntil([&](const Json& st) { return st.value("scene", "") == scene; }, maxFrames);
    return s.value("scene", "") == scene;
}

bool playLevel(test::GameProcess& game, int level, int walkFrames) {
    game.send({{"cmd", "prefs"}, {"set", {{"Level", level}}}});
    game.send({{"cmd", "load"}, {"scene", "Loading"}});
    if (!reachScene(game, "level" + std::to_string(level), 600)) return false;
    test::DinoDriver driver(game);
    driver.closePanels();
    game.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
    game.send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0.4}});
    game.step(walkFrames);
    driver.stop();
    game.send({{"cmd", "load"}, {"scene", "Menu"}});
    return reachScene(game, "Menu", 120) && !game.step(30).contains("error");
}

void runMemory(const Options& options) {
    if (!std::getenv("DISPLAY")) {
        skip("memory", "no DISPLAY");
        return;
    }
    const int rounds = options.rounds > 0 ? options.rounds : 20;
    test::TempDir data;
    test::GameProcess game(data.path(), {});
    if (!game.running() || !reachScene(game, "Menu", 3000)) {
        skip("memory", "the game did not reach the menu");
        return;
    }
    for (int r = 1; r <= rounds; ++r) {
        if (!playLevel(game, 1, 120) || !playLevel(game, 2, 120)) {
            skip("memory", "round " + std::to_string(r) + " did not play through");
            return;
        }
        if (r == 1) {
            report("memory.session_peak", statusMegabytes(game.pid(), "VmHWM"), "MB");
            report("memory.resident_after_1_round", statusMegabytes(game.pid(), "VmRSS"), "MB");
        }
    }
    if (rounds > 1) {
        const std::string after = "_after_" + std::to_string(rounds) + "_rounds";
        report("memory.resident" + after, statusMegabytes(game.pid(), "VmRSS"), "MB");
        report("memory.peak" + after, statusMegabytes(game.pid(), "VmHWM"), "MB");
    }
    game.quit();
}

const bool registered = addFamily({"memory",
                                   "peak and resident memory of a windowed session: level 1, menu, level 2, menu; "
                                   "after one round and after 20",
                                   &runMemory});

}  // namespace

}  // namespace bench
