// The game's one audio service: sounds by name played once or in a loop, the music channel,
// the master volume that the sound switch sets, and a record of everything played (read by tests and the
// automation log). Main thread only. Using it before init() starts it headless.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {

class AudioDevice;
class SoundBank;

struct PlayStamp {
    long frame = 0;
    double time = 0;  // seconds
};

struct PlayRecord {
    std::string name;
    glm::vec3 position{0};
    long frame = 0;
    double time = 0;
    float volume = 1;        // the voice's own volume
    float masterVolume = 1;  // the master volume when it was played
    bool loop = false;
    uint32_t voice = 0;  // 0 when the sound could not be found or started
};

class Audio {
public:
    // Opens the sound device, or the null device when `headless` or when no device opens
    // (then a warning is logged and the game goes on silently). Keeps the master volume.
    static void init(bool headless);
    static void shutdown();
    static bool initialised();
    // True when sound really goes to a device.
    static bool audible();

    // Played once, at full volume at the listener (the position is kept in the record only).
    // Returns the voice id, or 0 when the sound is unknown.
    static uint32_t playOneShot(std::string_view name, glm::vec3 position, float volume = 1);
    static uint32_t playLoop(std::string_view name, float volume = 1);
    static void stopVoice(uint32_t voice);
    static void stopAll();
    static bool isPlaying(uint32_t voice);
    static size_t playingCount();

    // The music channel: one looping tune at a time, kept across scene loads. Asking for the
    // tune that is already playing leaves it playing where it is, so screens that share a tune
    // do not restart it; another tune replaces it. Returns the tune's voice (0 when unknown).
    static uint32_t playMusic(std::string_view name, float volume = 1);
    static void stopMusic();
    static std::string musicName();  // "" when no tune plays
    static uint32_t musicVoice();    // 0 when no tune plays

    // Where the master volume comes from each time the device opens (the player's stored sound
    // choice), so a muted game is silent from its first frame. Without a source it is kept.
    static void setStartupVolume(std::function<float()> source);

    // 0 (silent) to 1; reaches every voice at once, also those already playing.
    static void setMasterVolume(float volume);
    static float masterVolume();

    // Sounds stand still while the application is paused and go on from there when it resumes.
    static void setPaused(bool paused);
    static bool paused();

    // Once per frame with the frame's unscaled time: moves headless voices on.
    static void advance(double seconds);

    static const std::vector<PlayRecord>& history();
    static void clearHistory();
    // Where play records take their frame and time from (default: the engine's frame clock).
    static void setClock(std::function<PlayStamp()> clock);

    // Back to the process-start state: voices and music stopped, history empty, master volume 1.
    static void reset();

    static SoundBank& bank();
    static AudioDevice& device();
};

}  // namespace eng
