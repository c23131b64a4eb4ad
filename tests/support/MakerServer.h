// The local maker server (tools/maker-server) on a free loopback port for end-to-end tests,
// serving assets/server or another folder; it stops when the object goes. Its analytics
// database lives in `dataDir` (a temporary folder of its own when none is given), and `port`
// 0 picks a free one, so a test can stop a server and start another in its place.
#pragma once
#include <string>
#include <vector>

namespace test {

class MakerServer {
public:
    // `extraArgs` go to the server's command line as they are (its limits, for instance).
    explicit MakerServer(const std::string& root = "", const std::vector<std::string>& extraArgs = {},
                         const std::string& dataDir = "", int port = 0);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    bool ok() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Stops the server now (as a crash or a network cut would take it away).
    void stop();
    const std::string& dataDir() const { return dataDir_; }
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
    std::string dataDir_;
    bool ownsDataDir_ = false;
};

}  // namespace test
