// maker-server: the maker's web server for local runs and tests.
//   maker-server [--root DIR] [--data-dir DIR] [--port N] [--port-file FILE] [--until-stdin-closes]
//                [--request-seconds S] [--body-limit BYTES]
//   maker-server --write-promo-image FILE
// Prints "maker-server: listening on http://127.0.0.1:PORT" once it accepts connections
// (--port 0 picks a free port) and, with --port-file, writes the port number to FILE.
// With --until-stdin-closes it stops when its standard input ends, so a test that starts it
// cannot leave it behind. --request-seconds (10) is the time a request has to arrive whole,
// --body-limit (1 MiB) the largest request body it takes.
// The analytics database lives in --data-dir (default: the user's data folder,
// "dino-smash-maker").
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "tools/maker-server/MakerServer.h"
#include "tools/maker-server/PromoImage.h"

namespace {
MakerServer* running = nullptr;
void onSignal(int) {
    if (running) running->stop();
}
}  // namespace

int main(int argc, char** argv) {
    std::string root = DS_SERVER_ROOT;
    int port = 8642;
    bool untilStdinCloses = false;
    std::string portFile;
    ServerLimits limits;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (a == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (a == "--until-stdin-closes")
            untilStdinCloses = true;
        else if (a == "--request-seconds" && i + 1 < argc && std::atof(argv[i + 1]) > 0)
            limits.requestSeconds = std::atof(argv[++i]);
        else if (a == "--body-limit" && i + 1 < argc && std::atoll(argv[i + 1]) > 0)
            limits.bodyBytes = static_cast<size_t>(std::atoll(argv[++i]));
        else if (a == "--port-file" && i + 1 < argc)
            portFile = argv[++i];
        else if (a == "--write-promo-image" && i + 1 < argc)
            return writePromoImage(argv[++i]) ? 0 : 1;
        else {
            std::fprintf(stderr,
                         "usage: maker-server [--root DIR] [--data-dir DIR] [--port N] [--port-file FILE]\n"
                         "                    [--until-stdin-closes] [--request-seconds S] [--body-limit BYTES]\n"
                         "       maker-server --write-promo-image FILE\n");
            return 2;
        }
    }
    if (dataDir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        dataDir = xdg && *xdg ? std::string(xdg) + "/dino-smash-maker"
                              : std::string(home && *home ? home : ".") + "/.local/share/dino-smash-maker";
    }
    MakerServer server(root, limits);
    std::string analyticsError;
    if (!server.openAnalytics(dataDir, &analyticsError))
        std::fprintf(stderr, "maker-server: no analytics (%s): %s\n", dataDir.c_str(), analyticsError.c_str());
    const int bound = server.bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "maker-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::thread watcher;
    if (untilStdinCloses) {
        watcher = std::thread([&server] {
            std::string line;
            while (std::getline(std::cin, line)) {
            }
            server.stop();
        });
        watcher.detach();
    }
    if (!portFile.empty()) {
        // Written whole under another name and renamed, so a reader never sees half a number.
        const std::string temp = portFile + ".tmp";
        std::ofstream(temp) << bound << "\n";
        std::rename(temp.c_str(), portFile.c_str());
    }
    std::printf("maker-server: listening on %s (files from %s)\n", server.host().c_str(), root.c_str());
    std::fflush(stdout);
    server.run();
    return 0;
}
