// The tune of a screen: on scene start it asks the music channel for `music` (looping; a tune
// already playing from the screen before goes on where it is), or stops the music when the
// field is empty. A scene without a music player keeps whatever plays.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class MusicPlayer : public eng::Component {
public:
    std::string music;
    float volume = 0.6f;  // under the one-shot sounds, which play at full volume

    void Start() override;

    static void Reflect(eng::ClassBuilder<MusicPlayer>& c);
};
