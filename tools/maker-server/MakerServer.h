// The maker's web server as the game talks to it, on 127.0.0.1 only: "/time.php" answers the
// clock as day-month-year "#" hour:minute:second, "/gdgbk/installcount.php?gamesid=ID" counts
// an install ("/gdgbk/installs.php?gamesid=ID" tells the count), and every other GET is a
// file of the root folder (never one outside it); in .json, .html and .txt files "{{HOST}}"
// becomes the server's own address, so the documents' links point back at it. The limits of
// GuardedHttpServer apply to every request.
// With a data folder it also collects analytics (AnalyticsRoutes: POST /analytics/SERVICE,
// GET /analytics) in "analytics.sqlite".
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tools/maker-server/GuardedHttpServer.h"

class AnalyticsStore;

class MakerServer {
public:
    explicit MakerServer(std::string root, const ServerLimits& limits = {});
    ~MakerServer();

    // More services register their routes here before bind(); a GET that no route takes is
    // answered from the root folder.
    httplib::Server& routes() { return *server_; }

    // Binds 127.0.0.1:port (0 = any free port); returns the port, or -1.
    int bind(int port);
    // Serves until stop() (blocking).
    void run();
    void stop();

    // Opens (creating) the analytics database in `dataDir`; false with a reason when it cannot.
    bool openAnalytics(const std::string& dataDir, std::string* error = nullptr);

    int installs(const std::string& gameId) const;
    std::string host() const;
    // Today's clock in the time service's form.
    static std::string timeText();

private:
    std::string root_;
    int port_ = 0;
    std::unique_ptr<GuardedHttpServer> server_;
    mutable std::mutex mutex_;
    std::map<std::string, int> installs_;
    std::unique_ptr<AnalyticsStore> analytics_;
};
