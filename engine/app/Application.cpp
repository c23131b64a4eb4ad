/*
 * Keeps the application's process-wide state in function-local statics, which are built on first
 * use. Pausing has two inputs, the focus flag and the set of named holds. setPaused() and
 * setPauseHold() change one input each and leave it to applyPause() to work out the result and
 * announce it. Quitting is just a flag that the frame loops poll.
 */
#include "engine/app/Application.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <cstdlib>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

extern char** environ;

namespace eng {

namespace {
std::string& arch() {
    static std::string a;
    return a;
}
bool& quitFlag() {
    static bool q = false;
    return q;
}
struct PauseState {
    bool focusLost = false;
    std::set<std::string> holds;
    bool paused = false;  // what the game was last told
};
PauseState& pauseState() {
    static PauseState p;
    return p;
}

// Tells the world, the sound and every component when the application starts or stops being
// paused; a change of holds that leaves it paused says nothing.
void applyPause() {
    PauseState& s = pauseState();
    // Either input is enough: if focus returns while "ads" still holds, the result stays true and
    // the next line returns without a signal.
    const bool paused = s.focusLost || !s.holds.empty();
    if (paused == s.paused) return;
    // Stored before anyone is told, so a component that asks isPaused() or changes a hold from its
    // pause handler already meets the new state.
    s.paused = paused;
    World::current().setPaused(paused);
    Audio::setPaused(paused);
    Log::info(paused ? "application paused" : "application resumed");
    World::current().sendApplicationPause(paused);
    // Saved after the signal, so values that components set in their pause handlers are written
    // too.
    if (paused) PlayerPrefs::Save();
}
std::vector<std::string>& urls() {
    static std::vector<std::string> u;
    return u;
}
}  // namespace

std::string Application::defaultDataPath() { return Assets::defaultDataDir(); }

std::string Application::persistentDataPath() { return Assets::dataDir(); }

void Application::setPersistentDataPath(const std::string& dir) { Assets::setDataDir(dir); }

std::string Application::streamingAssetsPath() { return Assets::dir(); }

std::string Application::architecture() {
    // Empty means not asked yet. The answer is kept, and a value from setArchitecture() takes its
    // place.
    if (arch().empty()) {
        utsname u{};
        arch() = uname(&u) == 0 ? u.machine : "unknown";
    }
    return arch();
}

void Application::setArchitecture(const std::string& a) { arch() = a; }

void Application::Quit() { quitFlag() = true; }
bool Application::quitRequested() { return quitFlag(); }
void Application::clearQuit() { quitFlag() = false; }

void Application::OpenURL(const std::string& url) {
    urls().push_back(url);
    Log::info("open url: " + url);
    if (headless) return;
    // rfind with position 0 can match only at the start, so these are prefix tests.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    // The variable's presence alone counts, whatever its value. The address has been recorded and
    // logged by then.
    if (!web || std::getenv("DS_NO_BROWSER")) return;
    pid_t pid;
    std::string u = url;
    char prog[] = "xdg-open";
    // The argument array takes non-const pointers, hence the local copies of the program name and
    // the address.
    char* argv[] = {prog, u.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, WNOHANG);
    }
}

const std::vector<std::string>& Application::openedUrls() { return urls(); }
void Application::clearOpenedUrls() { urls().clear(); }

bool Application::isPaused() { return pauseState().paused; }

void Application::setPaused(bool paused) {
    pauseState().focusLost = paused;
    applyPause();
}

void Application::setPauseHold(const std::string& source, bool held) {
    auto& holds = pauseState().holds;
    if (held)
        holds.insert(source);
    else
        holds.erase(source);
    applyPause();
}

bool Application::isHeld() { return !pauseState().holds.empty(); }

bool Application::isHeld(const std::string& source) { return pauseState().holds.count(source) > 0; }

void Application::resetPause() {
    // The state is replaced directly because going through applyPause() would send the resume
    // signal.
    pauseState() = PauseState{};
    World::current().setPaused(false);
    Audio::setPaused(false);
}

}  // namespace eng
