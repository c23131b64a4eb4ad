/*
 * Turns a screen's two settings into one request to the music channel when the component starts.
 */
#include "game/MusicPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Registry.h"

using namespace eng;

void MusicPlayer::Start() {
    if (music.empty())
        Audio::stopMusic();
    else
        Audio::playMusic(music, volume);
}

void MusicPlayer::Reflect(ClassBuilder<MusicPlayer>& c) {
    c.field("music", &MusicPlayer::music);
    c.field("volume", &MusicPlayer::volume);
}
