// The local maker server (tools/maker-server) on a free loopback port for end-to-end tests,
// serving assets/server or another folder; it stops when the object goes.
#pragma once
#include <string>
#include <vector>

namespace test {

class MakerServer {
public:
    // `extraArgs` go to the server's command line as they are (its limits, for instance).
    explicit MakerServer(const std::string& root = "", const std::vector<std::string>& extraArgs = {});
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    bool ok() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Installs the server has counted for a package (its test route), or -1.
    int installs(const std::string& game) const;
    // The game's --set settings pointing the start-up at this server, as scripts/run gives them.
    std::vector<std::string> pointedAt() const;
    // "--headless" (when asked) and those settings as command-line arguments.
    std::vector<std::string> gameArgs(bool headless) const;

private:
    int pid_ = -1;
    int port_ = 0;
    int input_ = -1;
};

}  // namespace test
