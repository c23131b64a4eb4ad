// Facts about the running application and the signals it gets from the platform.
#pragma once
#include <string>
#include <vector>

namespace eng {

class Application {
public:
    static inline std::string version = "1.0";
    static inline std::string identifier = "com.nimbrel.dinosmash";
    static inline std::string productName = "Dino Smash";
    static inline bool headless = true;
    // Whether the window's focus and minimising pause and resume the application. A run
    // driven by the automation protocol is told by its driver instead ({"cmd":"focus"}), so
    // the windows of other runs on the same desktop taking the focus cannot freeze it.
    static inline bool followsWindowFocus = true;

    static std::string persistentDataPath();
    static void setPersistentDataPath(const std::string& dir);
    static std::string defaultDataPath();  // the user's data folder
    static std::string streamingAssetsPath();

    // Processor family as the platform reports it ("x86_64", "aarch64", "armv7l", ...).
    static std::string architecture();
    static void setArchitecture(const std::string& arch);

    static void Quit();
    static bool quitRequested();
    static void clearQuit();

    // Records the address, logs it and, in a window, hands http(s) and mailto links to the
    // desktop (never through a shell).
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void clearOpenedUrls();

    // The device language's English name ("English", "French", ...) from the desktop's preferred
    // locales (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), "English" when none is known.
    static std::string systemLanguage();

    // Paused while the window has lost focus (setPaused) or while anything holds the game (a
    // full-screen advert, a modal native page), as a phone pauses a game under another
    // activity. Going from running to paused and back sends OnApplicationPause(true/false) to
    // every component once per change; while paused game time, physics, delayed calls,
    // tweens and routines stand still and sounds are paused (see World::setPaused).
    static bool isPaused();
    static void setPaused(bool paused);
    // One hold per source ("ads", "native exit page", ...); setting a hold twice is one hold.
    static void setPauseHold(const std::string& source, bool held);
    static bool isHeld();
    static bool isHeld(const std::string& source);
    // Back to running with no holds, without sending the pause signal (a fresh start).
    static void resetPause();
};

}  // namespace eng
