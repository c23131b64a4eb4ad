// Hooks the audio service into the frame loop: at the end of every frame the voices move on
// by the frame's real time (sound does not stop when the game's time scale is 0; a paused
// application pauses the mixer itself).
#pragma once
#include "engine/core/EngineSystem.h"

namespace eng {

class AudioSystem : public EngineSystem {
public:
    const char* systemName() const override { return "Audio"; }
    void endFrame() override;
};

}  // namespace eng
