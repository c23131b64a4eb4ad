// The maker's analytics collector: the events each service's client sends, kept in an SQLite
// database file so that a maker can count pages per level across runs. Every event carries
// an id given by the client; an id already stored is ignored, so a batch sent twice (the
// client did not hear the answer) is counted once. Safe to use from several server threads.
#pragma once
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class AnalyticsStore {
public:
    struct Stored {
        int stored = 0, duplicates = 0, rejected = 0;
    };
    struct Row {
        std::string page;
        std::string level;  // "" when the event had none
        std::string service;
        long long count = 0;
    };

    static const std::vector<std::string>& services();  // "crashlytics", "facebook", ...

    // Opens (creating) the database file; ok() says whether that worked.
    explicit AnalyticsStore(const std::string& path);
    ~AnalyticsStore();
    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    // Stores the JSON lines of one batch for `service`.
    Stored add(const std::string& service, const std::string& jsonLines);
    // Events per page name, level and service.
    std::vector<Row> counts();
    long long total();

private:
    bool exec(const char* sql);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::mutex mutex_;
    std::string error_;
};
