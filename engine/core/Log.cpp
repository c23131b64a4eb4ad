/*
 * Keeps recent log lines in one shared, mutex-guarded state and echoes each as it is written.
 * write() numbers, stores, trims and prints under a single lock, so the echo has the same order as
 * the numbers.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {

constexpr size_t kKeptLines = 200000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    // The number the next line will get. Neither trimming nor clear() resets it, so a reader's
    // remembered position stays meaningful.
    size_t next = 1;
    FILE* echo = stderr;
    bool ownsEcho = false;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::info(const std::string& text) { write(LogLevel::Info, text); }
void Log::warning(const std::string& text) { write(LogLevel::Warning, text); }
void Log::error(const std::string& text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, const std::string& text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({s.next++, level, text});
    // One line is added at a time, so dropping one is enough: storing the 200001st removes the
    // oldest.
    if (s.lines.size() > kKeptLines) s.lines.pop_front();
    if (s.echo) {
        std::fprintf(s.echo, "[%s] %s\n", levelName(level), text.c_str());
        // Flushed per line so that the text is already out if the process aborts next.
        std::fflush(s.echo);
    }
}

std::vector<LogLine> Log::since(size_t since) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<LogLine> out;
    for (const LogLine& line : s.lines)
        if (line.number >= since) out.push_back(line);
    return out;
}

size_t Log::lineCount() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Counts lines ever written, not those still kept; since(lineCount() + 1) therefore returns
    // only later lines.
    return s.next - 1;
}

void Log::setEcho(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Closes only a file opened here, never standard error.
    if (s.ownsEcho && s.echo) std::fclose(s.echo);
    s.ownsEcho = false;
    if (path.empty()) {
        s.echo = stderr;
    } else if (path == "-") {
        s.echo = nullptr;
    } else {
        s.echo = std::fopen(path.c_str(), "a");
        s.ownsEcho = s.echo != nullptr;
        // A file that cannot be opened falls back to standard error, with ownsEcho left false.
        if (!s.echo) s.echo = stderr;
    }
}

void Log::clear() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

}  // namespace eng
