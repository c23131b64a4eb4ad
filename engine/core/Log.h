// The engine log: numbered lines kept in memory (the automation protocol reads them back)
// and echoed to a file or standard error. Safe to call from any thread.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    size_t number;
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(const std::string& text);
    static void warning(const std::string& text);
    static void error(const std::string& text);
    static void write(LogLevel level, const std::string& text);

    // Lines with number >= since (numbers start at 1).
    static std::vector<LogLine> since(size_t since);
    static size_t lineCount();
    // Where lines are echoed: a file path, "" for standard error, "-" for nowhere.
    static void setEcho(const std::string& path);
    static void clear();
};

}  // namespace eng
