/*
 * Keeps one process-wide map of preferences and mirrors it to a JSON file. open() picks the file
 * and loads it, the setters change memory and raise flags, and Save() or close() writes the whole
 * map back. The public methods take the store's mutex, and the file helpers expect it to be held
 * already, since it is not recursive. Content that cannot be used is moved or copied beside the
 * file before anything overwrites it.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, std::string>;

namespace {

// The two change flags part ways after a failed write: dirty is then false and unsaved still true,
// so the data is known to be pending without asking for another attempt at once.
struct Store {
    std::mutex mutex;  // framework threads may read; writes normally come from the main thread
    std::map<std::string, Value> values;
    std::string file;
    bool dirty = false;    // changed since the last write attempt
    bool unsaved = false;  // changed since the last write that succeeded
    bool failing = false;  // the last write failed (reported once until one succeeds)
};

// Built on first use, so code that runs during static initialization can call it as well.
Store& store() {
    static Store s;
    return s;
}

// Finds a free name: the file's name plus the time in seconds, then -1, -2 and so on while that is
// taken. If the existence check itself fails it reads as "not there", which ends the loop.
std::string asideName(const std::string& file) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = file + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = file + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    return aside;
}

void keepAside(const std::string& file, const std::string& why) {
    const std::string aside = asideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    Log::warning("preferences at " + file + " could not be read (" + why + "); kept aside as " + aside +
                 ", starting with empty preferences");
}

// A stored value as the store holds it: a 32-bit integer or a string; anything else
// (a fraction, a boolean, an integer out of range, a list...) is unreadable.
std::optional<Value> storedValue(const Json& v) {
    if (v.is_number_integer()) {
        // Unsigned numbers are compared as unsigned first: 18446744073709551615 read as int64_t
        // would become -1 and pass. 2147483647 fits, 2147483648 does not.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                              : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                    v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (fits) return Value(static_cast<int>(v.get<int64_t>()));
        return std::nullopt;
    }
    if (v.is_string()) return Value(v.get<std::string>());
    return std::nullopt;
}

// Replaces the values with those in s.file; a file that is unusable as a whole leaves the map
// empty. The flags stay untouched unless single values had to be dropped, so an ordinary load
// causes no write.
void load(Store& s) {
    s.values.clear();
    std::error_code ec;
    if (!fs::exists(s.file, ec)) return;  // first run
    std::string text;
    try {
        std::ifstream in(s.file, std::ios::binary);
        if (!in) throw std::runtime_error("it cannot be opened");
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } catch (const std::exception& e) {
        keepAside(s.file, e.what());
        return;
    }
    // On some platforms a directory opens as a stream, so the kind of file is checked before the
    // text is judged.
    if (!fs::is_regular_file(s.file, ec)) {
        keepAside(s.file, "it is not a file");
        return;
    }
    // With exceptions turned off, bad text gives a discarded value instead of a throw; an empty
    // file ends up here too.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        keepAside(s.file, j.is_discarded() ? "not JSON" : "not an object");
        return;
    }
    std::vector<std::string> unreadable;
    for (auto& [k, v] : j.items()) {
        if (auto value = storedValue(v))
            s.values[k] = *value;
        else
            unreadable.push_back(k);
    }
    if (unreadable.empty()) return;
    // The readable keys stay; the file as it was is kept beside, once: the store is written
    // back without the unreadable keys at the end of the first frame.
    const std::string aside = asideName(s.file);
    // Copied, not renamed, so the original stays in place until a write replaces it.
    fs::copy_file(s.file, aside, ec);
    for (const std::string& k : unreadable)
        Log::warning("preferences: the value of '" + k + "' in " + s.file + " (" + j[k].dump() +
                     ") is neither a 32-bit integer nor a string; '" + k + "' starts unset");
    Log::warning("preferences: " + s.file +
                 (ec ? " could not be copied aside (" + ec.message() + ")" : " copied to " + aside) +
                 " before its unreadable values go");
    // Marks the store as changed although no setter ran, so the next write brings the file in line
    // with memory.
    s.dirty = s.unsaved = true;
}

// Clears dirty before trying, whatever the outcome, so a disk that keeps failing is not retried
// every frame by a caller that polls dirty(). The unsaved flag falls only after success and
// decides whether there is work to do. A store without a file has nowhere to write and returns
// early.
void write(Store& s) {
    s.dirty = false;
    if (s.file.empty() || !s.unsaved) return;
    Json j = Json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v))
            j[k] = *i;
        else
            j[k] = std::get<std::string>(v);
    }
    std::string error;
    if (!AtomicFile::write(s.file, j.dump(1), error)) {
        // Kept unsaved: the next change, a pause or the quit tries again. Said once per failure.
        if (!s.failing) Log::error("preferences: " + error + "; the file on disk is left as it was");
        // Set after the check above, so only the first of several failures in a row is logged as
        // an error.
        s.failing = true;
        return;
    }
    if (s.failing) Log::info("preferences: saved again to " + s.file);
    s.failing = false;
    s.unsaved = false;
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
    // A key that holds an integer does not give the fallback, which is for missing keys only.
    return "";
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    // Storing an equal value costs no disk write. The type counts as well: the integer 5 over the
    // string "5" is a change and replaces it.
    if (it != s.values.end() && it->second == Value(value)) return;
    s.values[key] = value;
    s.dirty = s.unsaved = true;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == Value(value)) return;
    s.values[key] = value;
    s.dirty = s.unsaved = true;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // erase() returns how many keys went, so deleting a missing key leaves the flags alone.
    if (s.values.erase(key)) s.dirty = s.unsaved = true;
}

void PlayerPrefs::DeleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // Tested before the clear; afterwards the map would look empty every time and the deletion
    // would never reach the disk.
    if (!s.values.empty()) s.dirty = s.unsaved = true;
    s.values.clear();
}

// Looks at unsaved and not at dirty, so it also retries a change whose earlier write failed. The
// lock is held during the disk write, and other callers wait for it.
void PlayerPrefs::Save() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    write(s);
}

// Resets the flags without writing, so changes pending for an earlier file must be saved by
// close() first. An empty dataDir gives a store that lives in memory only.
void PlayerPrefs::open(const std::string& dataDir) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.dirty = s.unsaved = s.failing = false;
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
    // Must come before the file name is cleared, because write() does nothing without one.
    write(s);
    s.file.clear();
    s.values.clear();
    s.dirty = s.unsaved = s.failing = false;
}

// True when a change has had no write attempt yet; it is false after a failed attempt, even though
// the change is still pending.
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

// Builds a separate JSON object under the lock, so the caller can use it freely while the store
// changes.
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
