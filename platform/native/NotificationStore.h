// The phone's own record of notification channels and of pending and delivered local
// notifications, kept as a JSON file in the data folder. A file that is not such a record is
// kept aside and the store starts empty; entries of the wrong shape are set aside (the file
// as it was is copied beside it once, and the store is written back without them), so one bad
// entry never stops the others. Writes replace the file whole (see AtomicFile).
#pragma once
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class NotificationStore {
public:
    // {"channels": [...], "pending": [...], "delivered": [...]}, every entry well formed.
    nlohmann::json read(const std::string& path);
    // False (said once in the log until a write succeeds again) when the file was left as it was.
    bool write(const std::string& path, const nlohmann::json& store);

private:
    bool failing_ = false;
    std::set<std::string> setAsideFrom_;  // files whose bad entries were set aside this run
};

}  // namespace platform
