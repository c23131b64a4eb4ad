// The preference store: integers and strings by exact key, kept in memory and written to
// the data folder at the end of any frame that changed it, and on pause and quit.
#pragma once
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes now when anything changed since the last write.
    static void Save();

    // Opens the store file in `dataDir` (read at once; a bad file is kept aside).
    static void open(const std::string& dataDir);
    static void close();
    static bool dirty();
    static std::string filePath();
    // All keys with their values: integers as numbers, strings as strings.
    static nlohmann::json snapshot();
};

}  // namespace eng
