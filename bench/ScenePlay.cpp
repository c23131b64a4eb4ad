/*
 * Puts a running game into a state worth measuring. One function boots the window or marks the
 * benchmark skipped; the other needs that World already running, loads a scene, taps away a
 * level's panels and sets the walking axes. The axes and the "Level" preference stay set after it
 * returns.
 */
#include "ScenePlay.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/app/AppRunner.h"
#include "engine/app/Automation.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace bench {

using Json = nlohmann::json;

bool openScreen(const GameScreen& screen, FrameFn frame, int settleFrames) {
    eng::World& w = eng::World::current();
    // Clears the walk an earlier level left on, which would otherwise carry over into this screen.
    eng::Input::SetVirtualAxis("Vertical", 0);
    eng::Input::SetVirtualAxis("Horizontal", 0);
    // Set before the load, so the scene finds it when it starts.
    if (screen.level > 0) eng::PlayerPrefs::SetInt("Level", screen.level);
    if (!w.loadSceneNow(screen.scene)) return false;
    frame();
    frame();
    if (screen.level > 0) {
        eng::Automation automation;
        for (const char* panel : {"helpclose", "missionclose"}) {
            const Json found = automation.handle({{"cmd", "objects"}, {"name", panel}, {"active", true}});
            if (!found.contains("objects")) continue;
            for (const Json& o : found["objects"]) {
                automation.handle({{"cmd", "tap"}, {"object", o["path"]}});
                // Frames run after each tap so that the game can act on it before the next one.
                frame();
                frame();
            }
        }
        eng::Input::SetVirtualAxis("Vertical", 1);
        eng::Input::SetVirtualAxis("Horizontal", 0.4f);
    }
    for (int i = 0; i < settleFrames; ++i) frame();
    // A level still frozen behind a panel is not the level a player plays.
    if (screen.level > 0 && eng::Time::timeScale == 0) return false;
    // Catches a scene that changed while the frames ran.
    return w.sceneName() == screen.scene;
}

bool bootWindowedOrSkip(benchmark::State& state, const std::string& dataDir) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return false;
    }
    if (!eng::AppRunner::bootWindowed(dataDir, &test::registerEverything)) {
        eng::AppRunner::shutdown();
        state.SkipWithError("no window");
        return false;
    }
    return true;
}

}  // namespace bench
