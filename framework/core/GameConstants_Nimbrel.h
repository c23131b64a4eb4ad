// The framework's fixed names: the local data file's path, preference keys shared by several
// framework parts, and the default address of the maker's time service.
#pragma once
#include <string>

struct GameConstants_Nimbrel {
    // The persistent data folder followed by "/GameData.dat", computed on first use (and again
    // after the statics are reset, so each test run gets its own data folder).
    static const std::string& LocalGameDataPath();

    static inline const std::string MENUAD_DOWNLOADED = "last_download_time";
    static inline const std::string INSTALLCOUNT_INCREASE = "CountIncreasedOnInstall";
    static inline const std::string PreviousAdPkg = "previous_pkg";
    static inline const std::string NOTIFICATION_IDS = "NotificationIds";
    static inline const std::string LANGUAGE_INDEX = "LanguageIndex";
    // Default of PluginManager.DateTimeURL; the scene sets the address actually used.
    static inline const std::string DATE_TIME_URL = "https://time.nimbrel.example/time.php";

    // Forgets the computed path (registered as a statics reset).
    static void reset();
};
