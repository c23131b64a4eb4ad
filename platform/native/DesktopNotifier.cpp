#include "platform/native/DesktopNotifier.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

extern char** environ;

namespace platform {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    std::error_code ec;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program, ec)) return true;
    return false;
}

}  // namespace

bool DesktopNotifier::show(const std::string& title, const std::string& message) {
    if (eng::Application::headless || !onPath("notify-send")) return false;
    // "--" ends the options, so a text starting with "-" is shown, never read as an option.
    std::vector<std::string> args = {"notify-send", "--app-name=" + eng::Application::productName, "--", title,
                                     message};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ) != 0) {
        eng::Log::warning("native: notify-send could not be started");
        return false;
    }
    // Earlier notifiers that have finished are reaped here, so none lingers as a zombie.
    static std::vector<pid_t> running;
    running.push_back(pid);
    std::erase_if(running, [](pid_t p) {
        int status = 0;
        return waitpid(p, &status, WNOHANG) != 0;
    });
    return true;
}

}  // namespace platform
