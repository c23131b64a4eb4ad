/*
 * Turns batches of JSON lines into rows of one SQLite table and counts them back out. A batch is
 * cut at newlines, its lines are parsed and checked, and the accepted ones go through one prepared
 * insert whose primary key tells new events from repeated ones. The connection, that statement and
 * the error text are shared, so add(), counts() and total() hold the same mutex while they use the
 * database. If opening failed, the handle is null and these three return empty or zero results.
 */
#include "tools/maker-server/AnalyticsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

namespace {

// The level an event is about: the parameter named after the event (Crashlytics sends it as
// text, the others as a number), else GameAnalytics' value.
std::optional<long long> levelOf(const nlohmann::json& e, const std::string& name) {
    // Reduces a JSON value to a whole number: 7, 7.0 and "7" give 7, while 7.5, "7a", true and
    // null give nothing, which add() stores as a NULL level.
    auto whole = [](const nlohmann::json& v) -> std::optional<long long> {
        if (v.is_number_integer()) return v.get<long long>();
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The bound keeps the double well inside the range of long long, where the cast is
            // defined.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
            return std::nullopt;
        }
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            // At most 15 characters, so stoll below cannot overflow. A lone "-" is refused next,
            // because stoll would throw on it.
            if (s.empty() || s.size() > 15) return std::nullopt;
            size_t i = s[0] == '-' ? 1 : 0;
            if (i == s.size()) return std::nullopt;
            for (size_t k = i; k < s.size(); ++k)
                if (s[k] < '0' || s[k] > '9') return std::nullopt;
            return std::stoll(s);
        }
        return std::nullopt;
    };
    // A parameter named after the event settles the matter even when it is no whole number: the
    // value field is then not tried.
    if (e.contains("params") && e["params"].is_object() && e["params"].contains(name)) return whole(e["params"][name]);
    if (e.value("kind", "") == "design" && e.contains("value")) return whole(e["value"]);
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& AnalyticsStore::services() {
    static const std::vector<std::string> s = {"crashlytics", "facebook", "unity", "gameanalytics"};
    return s;
}

AnalyticsStore::AnalyticsStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to two seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    if (!exec("PRAGMA journal_mode=WAL") ||
        !exec("CREATE TABLE IF NOT EXISTS events ("
              " id TEXT PRIMARY KEY,"
              " service TEXT NOT NULL,"
              " page TEXT NOT NULL,"
              " level INTEGER,"
              " body TEXT NOT NULL,"
              " received TEXT NOT NULL DEFAULT (datetime('now')))") ||
        sqlite3_prepare_v2(db_,
                           "INSERT OR IGNORE INTO events (id, service, page, level, body) VALUES (?1, ?2, ?3, ?4, ?5)",
                           -1, &insert_, nullptr) != SQLITE_OK) {
        // A failed exec() has already set the reason; only a failed prepare leaves it empty.
        if (error_.empty()) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(insert_);
        insert_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

AnalyticsStore::~AnalyticsStore() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both calls accept null, as after a failed open.
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

bool AnalyticsStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message is SQLite's own allocation, so it is copied here and then given back with
    // sqlite3_free.
    error_ = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
}

AnalyticsStore::Stored AnalyticsStore::add(const std::string& service, const std::string& jsonLines) {
    Stored out;
    std::lock_guard lock(mutex_);
    if (!db_) return out;
    // One transaction spans the batch, so its lines share a single commit instead of paying for
    // one per insert.
    exec("BEGIN");
    size_t start = 0;
    while (start < jsonLines.size()) {
        size_t end = jsonLines.find('\n', start);
        // The last line may lack its newline; the rest of the text is then the line.
        if (end == std::string::npos) end = jsonLines.size();
        const std::string line = jsonLines.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // With exceptions switched off, malformed text yields a discarded value. That is not an
        // object, so the line counts as rejected and the batch goes on.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("name") ||
            !e["name"].is_string() || e["id"].get<std::string>().empty() || e["name"].get<std::string>().empty()) {
            ++out.rejected;
            continue;
        }
        const std::string id = e["id"].get<std::string>();
        const std::string page = e["name"].get<std::string>();
        // The statement still stands at its previous step, and SQLite refuses new bindings until
        // it is reset.
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        sqlite3_bind_text(insert_, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 2, service.c_str(), static_cast<int>(service.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 3, page.c_str(), static_cast<int>(page.size()), SQLITE_TRANSIENT);
        if (const auto level = levelOf(e, page))
            sqlite3_bind_int64(insert_, 4, *level);
        else
            sqlite3_bind_null(insert_, 4);
        sqlite3_bind_text(insert_, 5, line.c_str(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert_) != SQLITE_DONE) {
            ++out.rejected;
            continue;
        }
        // An ignored insert also ends in SQLITE_DONE, so the change count decides: 1 for a new id,
        // 0 for one already in the table.
        if (sqlite3_changes(db_) > 0)
            ++out.stored;
        else
            ++out.duplicates;
    }
    exec("COMMIT");
    return out;
}

std::vector<AnalyticsStore::Row> AnalyticsStore::counts() {
    std::vector<Row> rows;
    std::lock_guard lock(mutex_);
    if (!db_) return rows;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT page, level, service, COUNT(*) FROM events GROUP BY page, level, service"
                           " ORDER BY page, level, service",
                           -1, &q, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(q) == SQLITE_ROW) {
        Row r;
        // The text pointers belong to the statement and are good only until the next step, hence
        // the copies.
        r.page = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        // SQL groups NULL levels together, so events without a level share a row with an empty
        // string, apart from level "0".
        r.level = sqlite3_column_type(q, 1) == SQLITE_NULL ? "" : std::to_string(sqlite3_column_int64(q, 1));
        r.service = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
        r.count = sqlite3_column_int64(q, 3);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(q);
    return rows;
}

long long AnalyticsStore::total() {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    sqlite3_stmt* q = nullptr;
    long long n = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return n;
}
