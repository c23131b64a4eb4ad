// Brings an in-process game to a screen as a player finds it: the menu, the showroom, or a
// level with its panels closed (tapped, as a player closes them) and the dinosaur walking in
// a wide circle.
#pragma once
#include <string>

namespace benchmark {
class State;
}

namespace bench {

struct GameScreen {
    const char* name;   // in the figures' names
    const char* scene;  // what is loaded
    int level;          // the "Level" preference for a level scene; 0 for the menus
};

inline constexpr GameScreen kMenu{"menu", "Menu", 0};
inline constexpr GameScreen kShowroom{"showroom", "CrocSelection", 0};
inline constexpr GameScreen kLevel1{"level1", "level1", 1};
inline constexpr GameScreen kLevel2{"level2", "level2", 2};

// Loads the screen and runs `settleFrames` frames of play (through `frame`, which runs and
// presents one); false when the scene would not load.
using FrameFn = void (*)();
bool openScreen(const GameScreen& screen, FrameFn frame, int settleFrames);

// Boots the game in a window with its data in `dataDir`; false (and the benchmark marked
// skipped, the boot undone) when there is no display or no window opens.
bool bootWindowedOrSkip(benchmark::State& state, const std::string& dataDir);

}  // namespace bench
