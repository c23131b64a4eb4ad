/*
 * Keeps three things in step with one stored choice: the preference text, the master volume and
 * the button's picture. Start makes sure a choice exists before CheckSound applies it, and a tap
 * seen in Update goes to SwitchSound, which changes all three.
 */
#include "game/SoundOnOff.h"

#include "engine/audio/Audio.h"
#include "engine/core/Translations.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

void SoundOnOff::Start() {
    FirstTimeSoundOn();
    CheckSound();
}

// The untranslated name is kept, so that Update can look up the variant again and compare it with
// the texture on show.
void SoundOnOff::showPicture(const std::string& picture) {
    shown_ = picture;
    if (auto* t = GetComponent<GUITexture>()) t->texture = Translations::picture(picture);
}

// The marker keeps later runs from overwriting a stored "Off" with "On".
void SoundOnOff::FirstTimeSoundOn() {
    if (PlayerPrefs::GetInt(PrefKeys::OneTimeSoundCheck) != 0) return;
    PlayerPrefs::SetString(PrefKeys::Sound, "On");
    PlayerPrefs::SetInt(PrefKeys::OneTimeSoundCheck, 1);
    Audio::setMasterVolume(1);
}

// Reads without writing, so it works before FirstTimeSoundOn has run; for a marker of 0 it gives
// the same 1 that method sets.
float SoundOnOff::storedVolume() {
    if (PlayerPrefs::GetInt(PrefKeys::OneTimeSoundCheck) == 0) return 1;
    return PlayerPrefs::GetString(PrefKeys::Sound) == "On" ? 1.0f : 0.0f;
}

void SoundOnOff::CheckSound() {
    if (PlayerPrefs::GetString(PrefKeys::Sound) == "On") {
        Audio::setMasterVolume(1);
        showPicture(onTexture);
    } else {
        Audio::setMasterVolume(0);
        showPicture(OffTexture);
    }
}

void SoundOnOff::SwitchSound() {
    // Text other than "On" counts as off, so the first tap on it switches the sound on.
    if (PlayerPrefs::GetString(PrefKeys::Sound) != "On") {
        showPicture(onTexture);
        PlayerPrefs::SetString(PrefKeys::Sound, "On");
        Audio::setMasterVolume(1);
    } else {
        Audio::setMasterVolume(0);
        showPicture(OffTexture);
        PlayerPrefs::SetString(PrefKeys::Sound, "Off");
    }
}

void SoundOnOff::Update() {
    if (tappedThisFrame(GetComponent<GUITexture>())) SwitchSound();
    // The picture follows a language chosen while the button is on screen.
    if (!shown_.empty())
        if (auto* t = GetComponent<GUITexture>(); t && t->texture != Translations::picture(shown_)) showPicture(shown_);
}

void SoundOnOff::Reflect(ClassBuilder<SoundOnOff>& c) {
    c.field("onTexture", &SoundOnOff::onTexture);
    c.field("OffTexture", &SoundOnOff::OffTexture);
    c.method("FirstTimeSoundOn", &SoundOnOff::FirstTimeSoundOn);
    c.method("CheckSound", &SoundOnOff::CheckSound);
    c.method("SwitchSound", &SoundOnOff::SwitchSound);
}
