#include "engine/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, std::string>;

namespace {

struct Store {
    std::mutex mutex;  // framework threads may read; writes normally come from the main thread
    std::map<std::string, Value> values;
    std::string file;
    bool dirty = false;
};

Store& store() {
    static Store s;
    return s;
}

void keepAside(const std::string& file, const std::string& why) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = file + ".unreadable-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside); ++n)
        aside = file + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    Log::warning("preferences at " + file + " could not be read (" + why + "); kept aside as " + aside +
                 ", starting with empty preferences");
}

void load(Store& s) {
    s.values.clear();
    std::ifstream in(s.file, std::ios::binary);
    if (!in) return;  // first run
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    try {
        Json j = Json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items()) {
            if (v.is_number_integer())
                s.values[k] = v.get<int>();
            else if (v.is_string())
                s.values[k] = v.get<std::string>();
            else
                throw std::runtime_error("value of '" + k + "' is neither integer nor string");
        }
    } catch (const std::exception& e) {
        s.values.clear();
        keepAside(s.file, e.what());
    }
}

void write(Store& s) {
    if (s.file.empty() || !s.dirty) return;
    Json j = Json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v))
            j[k] = *i;
        else
            j[k] = std::get<std::string>(v);
    }
    const std::string tmp = s.file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::error("preferences: cannot write " + tmp);
            return;
        }
        out << j.dump(1);
        out.flush();
        if (!out) {
            Log::error("preferences: write to " + tmp + " failed");
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, s.file, ec);
    if (ec) {
        Log::error("preferences: cannot replace " + s.file + ": " + ec.message());
        return;
    }
    s.dirty = false;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return 0;  // a string where an integer belongs reads as 0
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* str = std::get_if<std::string>(&it->second)) return *str;
    return "";
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == Value(value)) return;
    s.values[key] = value;
    s.dirty = true;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == Value(value)) return;
    s.values[key] = value;
    s.dirty = true;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.values.erase(key)) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.values.empty()) s.dirty = true;
    s.values.clear();
}

void PlayerPrefs::Save() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    write(s);
}

void PlayerPrefs::open(const std::string& dataDir) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.dirty = false;
    if (dataDir.empty()) {
        s.file.clear();
        s.values.clear();
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    s.file = (fs::path(dataDir) / "prefs.json").string();
    load(s);
}

void PlayerPrefs::close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    write(s);
    s.file.clear();
    s.values.clear();
    s.dirty = false;
}

bool PlayerPrefs::dirty() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.dirty;
}

std::string PlayerPrefs::filePath() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.file;
}

Json PlayerPrefs::snapshot() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Json j = Json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v))
            j[k] = *i;
        else
            j[k] = std::get<std::string>(v);
    }
    return j;
}

}  // namespace eng
