/*
 * Runs the server as a child process and holds the writing end of its standard input; closing that
 * end is the signal to stop. The constructor waits for the server's first output line and takes
 * the port from it. When the spawn fails or no address comes, it returns normally and ok() stays
 * false, so check ok() before using the URLs. The URLs and game arguments are built from that port
 * each time they are asked for.
 */
#include "support/MakerServer.h"

#include <httplib.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

extern char** environ;

namespace test {

namespace fs = std::filesystem;

MakerServer::MakerServer(const std::string& root, const std::vector<std::string>& extraArgs, const std::string& dataDir,
                         int port)
    : dataDir_(dataDir) {
    std::string program = DS_MAKER_SERVER;
    if (fs::is_directory(program)) program += "/maker-server";
    if (dataDir_.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "ds-maker-XXXXXX").string();
        // mkdtemp writes the real name over the X's. Only a folder made here is marked as owned,
        // so the destructor never deletes one the caller passed in.
        if (mkdtemp(tmpl.data())) {
            dataDir_ = tmpl;
            ownsDataDir_ = true;
        }
    }
    std::vector<std::string> args = {program, "--port", std::to_string(port), "--until-stdin-closes"};
    if (!dataDir_.empty()) args.insert(args.end(), {"--data-dir", dataDir_});
    if (!root.empty()) args.insert(args.end(), {"--root", root});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, so args must not change between here and the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // If the child kept its own copy of in[1], closing input_ in stop() would never give it end of
    // file.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    if (rc != 0) {
        close(out[0]);
        return;
    }
    pid_ = pid;
    // First line: "maker-server: listening on http://127.0.0.1:PORT ...".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The short poll brings the loop back to the deadline every 200 ms. A line that arrives in
    // pieces is joined until its newline.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char c[256];
        const ssize_t n = ::read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<size_t>(n));
    }
    close(out[0]);
    const size_t at = line.find("http://127.0.0.1:");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 17);
}

MakerServer::~MakerServer() {
    stop();
    if (ownsDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// port_ is kept, so a test can hand port() to the next server. With input_ and pid_ cleared, a
// second call, such as the destructor's, does nothing.
void MakerServer::stop() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ <= 0) return;
    const pid_t pid = pid_;
    pid_ = -1;
    // The server gets about 2 seconds (200 waits of 10 ms) to end by itself before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string MakerServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int MakerServer::installs(const std::string& game) const {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Get(("/gdgbk/installs.php?gamesid=" + game).c_str());
    return res && res->status == 200 ? std::atoi(res->body.c_str()) : -1;
}

std::vector<std::string> MakerServer::pointedAt() const {
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    return {
        "PluginManager:PluginManager.CommonDataURL=" + q(url("/config/common.json")),
        "PluginManager:PluginManager.BaseDataURL=" + q(url("/config/dinosmash.json")),
        "PluginManager:PluginManager.DateTimeURL=" + q(url("/time.php")),
        "PluginManager:InternetHandler.probeURL=" + q(url("/time.php")),
        "PluginManager:TrackInstallsHandler.TrackServer=" + q(url("")),
        "PluginManager:NativeFunctionalities.osArch=\"x86_64\"",
        "SocialServices:FacebookClient.server=" + q(url("")),
        "AnalyticsServices:CrashlyticsClient.server=" + q(url("")),
        "AnalyticsServices:UnityAnalyticsClient.server=" + q(url("")),
        "AnalyticsServices:GameAnalyticsClient.server=" + q(url("")),
    };
}

std::vector<std::string> MakerServer::gameArgs(bool headless) const {
    std::vector<std::string> a;
    if (headless) a.push_back("--headless");
    for (const std::string& s : pointedAt()) a.insert(a.end(), {"--set", s});
    return a;
}

}  // namespace test
