#include "engine/app/Application.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <cstdlib>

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
bool& pausedFlag() {
    static bool p = false;
    return p;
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
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!web || std::getenv("DS_NO_BROWSER")) return;
    pid_t pid;
    std::string u = url;
    char prog[] = "xdg-open";
    char* argv[] = {prog, u.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, WNOHANG);
    }
}

const std::vector<std::string>& Application::openedUrls() { return urls(); }
void Application::clearOpenedUrls() { urls().clear(); }

bool Application::isPaused() { return pausedFlag(); }

void Application::setPaused(bool paused) {
    if (pausedFlag() == paused) return;
    pausedFlag() = paused;
    World::current().sendApplicationPause(paused);
    if (paused) PlayerPrefs::Save();
}

}  // namespace eng
