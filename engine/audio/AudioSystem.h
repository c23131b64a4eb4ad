// Hooks the audio service into the frame loop: at the end of every frame the voices move on
// by the frame's real time (sound does not stop when the game's time scale is 0; a paused
// application pauses the mixer itself). After a new scene's first frame the sound bank lets go
// of the old scene's sounds.
#pragma once
#include "engine/core/EngineSystem.h"

namespace eng {

class AudioSystem : public EngineSystem {
public:
    const char* systemName() const override { return "Audio"; }
    void endFrame() override;
    void sceneLoaded() override;

private:
    int framesToRelease_ = 0;
};

}  // namespace eng
