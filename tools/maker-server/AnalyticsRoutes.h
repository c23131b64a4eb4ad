// The maker server's analytics and social routes:
//   POST /analytics/SERVICE   a batch of JSON lines from a client; answers 200 with
//                             {"stored", "duplicates", "rejected"} once they are in the database
//   GET  /analytics           per page name and level, the events each service received,
//                             as a plain HTML table
//   GET  /facebook/picture.png  the profile picture the Facebook stand-in's graph answer names
#pragma once
#include <memory>
#include <string>

namespace httplib {
class Server;
}
class AnalyticsStore;

// `storage` may be empty (no data folder): the analytics routes then answer 503.
void addAnalyticsRoutes(httplib::Server& server, std::unique_ptr<AnalyticsStore>& storage);
// The page of GET /analytics, with every value escaped.
std::string analyticsPage(AnalyticsStore& store);
std::string escapeHtml(const std::string& text);
// A 128 x 128 PNG: a green dinosaur head on a sky-blue disc.
std::string profilePicturePng();
