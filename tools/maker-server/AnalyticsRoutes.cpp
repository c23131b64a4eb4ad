/*
 * Adds HTTP routes that take in analytics batches, show their counts and serve a picture. A posted
 * batch passes the checks on service, size and store before AnalyticsStore counts its entries as
 * stored, duplicate or rejected; the overview page reads the totals back from the same store. The
 * handlers keep a reference to the caller's pointer, which must therefore outlive the server, and
 * they look at it on every request, so an absent store gives a 503 instead of stopping the server.
 */
#include "tools/maker-server/AnalyticsRoutes.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/maker-server/AnalyticsStore.h"

#include <stb_image_write.h>

namespace {
// One MiB, or 1048576 bytes. A body of exactly this size is still accepted.
constexpr size_t kMaxBatchBytes = 1024 * 1024;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the ampersands that the replacements bring in are
    // not escaped again. Covering both kinds of quote makes the result usable inside attribute
    // values too.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string analyticsPage(AnalyticsStore& store) {
    const std::vector<std::string>& services = AnalyticsStore::services();
    // (page, level) -> service -> count, in page and level order.
    std::map<std::pair<std::string, std::string>, std::map<std::string, long long>> table;
    // Adding instead of assigning merges rows that share page, level and service.
    for (const AnalyticsStore::Row& r : store.counts()) table[{r.page, r.level}][r.service] += r.count;
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Analytics</title></head><body>\n"
        "<h1>Analytics</h1>\n<table border=\"1\">\n<tr><th>page</th><th>level</th>";
    for (const std::string& s : services) html += "<th>" + escapeHtml(s) + "</th>";
    html += "</tr>\n";
    for (const auto& [key, counts] : table) {
        html += "<tr><td>" + escapeHtml(key.first) + "</td><td>" + escapeHtml(key.second) + "</td>";
        // Walks the service list, not the counts found, so the cells stay in the header's order
        // and a service without entries shows 0. A count for a service outside the list would not
        // appear.
        for (const std::string& s : services) {
            auto it = counts.find(s);
            html += "<td>" + std::to_string(it == counts.end() ? 0 : it->second) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n</body></html>\n";
    return html;
}

std::string profilePicturePng() {
    constexpr int size = 128;
    // All bytes start at zero, so pixels that are never painted stay fully transparent.
    std::vector<unsigned char> px(size * size * 4, 0);
    auto put = [&](int x, int y, int r, int g, int b) {
        unsigned char* p = &px[(y * size + x) * 4];
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
        p[3] = 255;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - 63.5f, dy = y - 63.5f;
            // The centre 63.5 lies between two pixels, which keeps the disc symmetric: in the
            // middle rows it covers x = 2 to 125.
            if (dx * dx + dy * dy > 62 * 62) continue;
            put(x, y, 120, 190, 250);  // sky disc
            // head: a rounded snout to the right, the jaw below, an eye
            const float hx = (x - 60) / 40.0f, hy = (y - 58) / 30.0f;
            const float sx = (x - 88) / 26.0f, sy = (y - 66) / 18.0f;
            if (hx * hx + hy * hy < 1 || sx * sx + sy * sy < 1 || (x > 40 && x < 70 && y > 70 && y < 120))
                put(x, y, 70, 160, 60);
            // Later calls overwrite earlier ones, so the order matters: head, white of the eye
            // with radius 6, pupil with radius 3, then the mouth line.
            const float ex = x - 62.0f, ey = y - 48.0f;
            if (ex * ex + ey * ey < 36) put(x, y, 255, 255, 255);
            if (ex * ex + ey * ey < 9) put(x, y, 20, 20, 20);
            if (y == 74 && x > 72 && x < 110) put(x, y, 30, 70, 30);
        }
    std::string out;
    // The writer may deliver the PNG in several pieces, so the callback appends each one. The last
    // argument is the length of a row in bytes, 128 * 4 = 512.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), n); }, &out,
        size, size, 4, px.data(), size * 4);
    return out;
}

void addAnalyticsRoutes(httplib::Server& server, std::unique_ptr<AnalyticsStore>& storage) {
    server.Post(R"(/analytics/([a-z]+))", [&storage](const httplib::Request& req, httplib::Response& res) {
        const std::string service = req.matches[1];
        const auto& known = AnalyticsStore::services();
        // The pattern admits any lower-case word, so the name is checked here before it reaches
        // the store.
        if (std::find(known.begin(), known.end(), service) == known.end()) {
            res.status = 404;
            res.set_content("no such analytics service", "text/plain");
            return;
        }
        if (req.body.size() > kMaxBatchBytes) {
            res.status = 413;
            res.set_content("batch too large", "text/plain");
            return;
        }
        if (!storage || !storage->ok()) {
            res.status = 503;
            res.set_content("analytics store not available", "text/plain");
            return;
        }
        // Rejected entries do not make the request fail; the sender learns of them only from the
        // counts in the reply.
        const AnalyticsStore::Stored s = storage->add(service, req.body);
        res.set_content(
            nlohmann::json{{"stored", s.stored}, {"duplicates", s.duplicates}, {"rejected", s.rejected}}.dump(),
            "application/json");
    });
    server.Get("/analytics", [&storage](const httplib::Request&, httplib::Response& res) {
        if (!storage || !storage->ok()) {
            res.status = 503;
            res.set_content("analytics store not available", "text/plain");
            return;
        }
        res.set_content(analyticsPage(*storage), "text/html; charset=utf-8");
    });
    server.Get("/facebook/picture.png", [](const httplib::Request&, httplib::Response& res) {
        // Drawn once, on the first request, and reused for all later ones.
        static const std::string png = profilePicturePng();
        res.set_content(png, "image/png");
    });
}
