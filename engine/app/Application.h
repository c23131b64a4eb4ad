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

    static bool isPaused();
    static void setPaused(bool paused);  // sends OnApplicationPause to every component
};

}  // namespace eng
