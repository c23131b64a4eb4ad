/*
 * Loads, checks and saves a JSON record made of three lists. read() starts from a store with every
 * list empty and copies over only the list entries that pass wellFormed(), so its result always
 * has the three lists. Damage to the whole file leads to a rename, damage to single entries to a
 * copy followed by write(). The object remembers which paths it has already dealt with and whether
 * the last write failed, which keeps the log from repeating itself.
 */
#include "platform/native/NotificationStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* const kLists[] = {"channels", "pending", "delivered"};

// A key that is present must hold a string, so {"title": null} fails while an entry without
// "title" passes.
bool stringsOrAbsent(const Json& entry, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (entry.contains(k) && !entry[k].is_string()) return false;
    return true;
}

// Pending and delivered entries share one shape: "id" 7 with "fireAtMs" 5000 passes, but "id" "7"
// is refused because the integer check does not convert strings.
bool wellFormed(const std::string& list, const Json& entry) {
    if (!entry.is_object()) return false;
    if (list == "channels")
        return entry.contains("id") && entry["id"].is_string() && stringsOrAbsent(entry, {"name", "description"});
    return entry.contains("id") && entry["id"].is_number_integer() && entry.contains("fireAtMs") &&
           entry["fireAtMs"].is_number_integer() &&
           stringsOrAbsent(entry, {"title", "message", "largeIcon", "smallIcon", "package", "channel"});
}

std::string asideName(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".unreadable";
    // The first free name wins: ".unreadable", then ".unreadable-2", then ".unreadable-3", so an
    // earlier copy is not overwritten.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".unreadable-" + std::to_string(n);
    return aside;
}

}  // namespace

Json NotificationStore::read(const std::string& path) {
    Json store = Json::object();
    for (const char* k : kLists) store[k] = Json::array();
    std::error_code ec;
    if (!fs::exists(path, ec)) return store;

    Json file;
    std::string why;
    if (!fs::is_regular_file(path, ec)) {
        why = "it is not a file";
    } else {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (!in)
            why = "it cannot be opened";
        else if (text << in.rdbuf(); in.bad())
            why = "it cannot be read";
        if (why.empty()) {
            // With exceptions turned off, a parse error gives a discarded value; an empty file
            // ends up here too.
            file = Json::parse(text.str(), nullptr, false);
            if (file.is_discarded() || !file.is_object()) why = "it is not a JSON object";
        }
    }
    if (!why.empty()) {
        const std::string aside = asideName(path);
        // Moving the file frees the path, so the next write() does not replace the only copy of
        // the unreadable data.
        fs::rename(path, aside, ec);
        eng::Log::warning("native: notifications at " + path + " could not be read (" + why + "); " +
                          (ec ? "it could not be moved aside (" + ec.message() + ")" : "kept as " + aside) +
                          ", starting with no notifications");
        return store;
    }

    std::vector<std::string> setAside;
    for (const char* k : kLists) {
        if (!file.contains(k)) continue;
        if (!file[k].is_array()) {
            setAside.push_back(k);
            continue;
        }
        // The index is the position in the file as read, so "pending[2]" can be looked up in the
        // copy kept aside.
        for (size_t i = 0; i < file[k].size(); ++i) {
            if (wellFormed(k, file[k][i]))
                store[k].push_back(file[k][i]);
            else
                setAside.push_back(std::string(k) + "[" + std::to_string(i) + "]");
        }
    }
    for (auto& [k, v] : file.items())
        if (!store.contains(k)) store[k] = v;  // what we do not know of is kept as it is
    if (setAside.empty()) return store;
    // Once per run: when the cleaned store cannot be written back, the next read finds the
    // same entries and needs neither another copy nor another warning.
    if (!setAsideFrom_.insert(path).second) return store;

    const std::string aside = asideName(path);
    // The copy has to come before write() below, which replaces the file without the refused
    // entries.
    fs::copy_file(path, aside, ec);
    std::string list;
    for (const std::string& s : setAside) list += (list.empty() ? "" : ", ") + s;
    eng::Log::warning(
        "native: notification entries of the wrong shape in " + path + " set aside: " + list + "; " +
        (ec ? "the file could not be copied aside (" + ec.message() + ")" : "the file is kept as " + aside));
    write(path, store);
    return store;
}

bool NotificationStore::write(const std::string& path, const Json& store) {
    std::string error;
    if (!eng::AtomicFile::write(path, store.dump(2) + "\n", error)) {
        if (!failing_) eng::Log::error("native: notifications not saved: " + error + "; the file is left as it was");
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

}  // namespace platform
