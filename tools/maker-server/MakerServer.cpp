/*
 * Joins the HTTP server to the game's small endpoints, the analytics routes and a folder of files.
 * The constructor registers the fixed routes, bind() adds the catch-all file route and takes the
 * port, and run() then blocks until stop(). Install counts are kept in memory under a mutex, so a
 * new MakerServer starts them from zero. openAnalytics() belongs before run(), because it replaces
 * the store without a lock.
 */
#include "tools/maker-server/MakerServer.h"

#include "tools/maker-server/RequestPath.h"

#include <httplib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/maker-server/AnalyticsRoutes.h"
#include "tools/maker-server/AnalyticsStore.h"

namespace fs = std::filesystem;

namespace {

// The comparison is case-sensitive: ".png" is an image, ".PNG" falls through to plain bytes.
std::string contentType(const std::string& ext) {
    if (ext == ".json") return "application/json";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. `from` must not be empty: it would be found at every position
    // and the loop would not end.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

}  // namespace

MakerServer::MakerServer(std::string root, const ServerLimits& limits)
    : root_(std::move(root)), server_(std::make_unique<GuardedHttpServer>(limits)) {
    server_->Get("/time.php",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content(timeText(), "text/plain"); });
    server_->Get("/gdgbk/installcount.php", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.get_param_value("gamesid");
        if (id.empty()) {
            res.status = 400;
            res.set_content("gamesid missing", "text/plain");
            return;
        }
        std::lock_guard lock(mutex_);
        // A new id starts at 0 in the map, so its first install gives 1.
        ++installs_[id];
        res.set_content("OK", "text/plain");
    });
    server_->Get("/gdgbk/installs.php", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(installs(req.get_param_value("gamesid"))), "text/plain");
    });
    // The pointer is still empty here. It is passed by reference, so the routes see the store that
    // openAnalytics() puts in later.
    addAnalyticsRoutes(*server_, analytics_);
}

// Defined here because unique_ptr needs the complete AnalyticsStore to delete it, and the header
// only declares that class.
MakerServer::~MakerServer() = default;

bool MakerServer::openAnalytics(const std::string& dataDir, std::string* error) {
    std::error_code ec;
    // A failure here is not reported by itself: the database then cannot be opened in the missing
    // folder, and that error is returned.
    fs::create_directories(dataDir, ec);
    auto store = std::make_unique<AnalyticsStore>((fs::path(dataDir) / "analytics.sqlite").string());
    if (!store->ok()) {
        if (error) *error = store->error();
        return false;
    }
    // Reached only with a working store, so a failed call leaves an earlier one in place.
    analytics_ = std::move(store);
    return true;
}

int MakerServer::bind(int port) {
    // Last, so that every route registered before wins over a file of the same name.
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<std::string> file = fileInsideRoot(root_, req.path);
        if (!file) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string ext = fs::path(*file).extension().string();
        // Only text is rewritten; image bytes must stay as they are. host() is called per request,
        // when the port is already known, although this route is registered before binding.
        if (ext == ".json" || ext == ".html" || ext == ".txt") replaceAll(body, "{{HOST}}", host());
        res.set_content(body, contentType(ext).c_str());
    });
    port_ = server_->bindLoopback(port);
    return port_;
}

void MakerServer::run() { server_->listen_after_bind(); }

void MakerServer::stop() { server_->stopServing(); }

int MakerServer::installs(const std::string& gameId) const {
    std::lock_guard lock(mutex_);
    // find() rather than [], so that asking about an unknown id does not add it to the map.
    auto it = installs_.find(gameId);
    return it == installs_.end() ? 0 : it->second;
}

std::string MakerServer::host() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string MakerServer::timeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Fills a local struct, since plain localtime shares one buffer between the server's threads.
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%d-%m-%Y#%H:%M:%S", &tm);
    return buf;
}
