// Reports the game's first start on this device to the maker's install counter, once per
// installation: the preference "CountIncreasedOnInstall" marks an accepted report, and every
// start tries again until it exists.
#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class TrackInstallsHandler : public eng::Singleton<TrackInstallsHandler> {
public:
    std::string TrackServer = "https://installs.nimbrel.example";  // scheme and host, no trailing slash
    bool isInitialized = false;
    float timeOut = 10;                           // seconds of frame time before the report counts as failed
    static constexpr size_t kAnswerBytes = 4096;  // longest answer taken from the counter

    eng::RoutineHandle Initialize();
    // TrackServer + "/gdgbk/installcount.php?gamesid=" + the package identifier, escaped.
    static std::string CountURL(const std::string& server, const std::string& packageId);

    static void Reflect(eng::ClassBuilder<TrackInstallsHandler>& c);

private:
    eng::Routine report();
    void initializeByName() { Initialize(); }
};
