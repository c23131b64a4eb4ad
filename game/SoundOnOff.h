// The sound switch on a screen-texture button: shows the on or off picture, keeps the choice
// in the preference "Sound" and applies it through the master volume for the whole run.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class SoundOnOff : public eng::Component {
public:
    std::string onTexture;
    std::string OffTexture;

    void Start() override;
    void Update() override;

    void FirstTimeSoundOn();
    void CheckSound();
    void SwitchSound();
    // The master volume the stored choice gives: 1 before the first run has stored one.
    static float storedVolume();

    static void Reflect(eng::ClassBuilder<SoundOnOff>& c);

private:
    void showPicture(const std::string& picture);
    std::string shown_;  // the picture as named, before the language's variant
};
