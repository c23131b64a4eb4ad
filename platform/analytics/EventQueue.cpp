/*
 * Keeps events both in memory and in a file of JSON lines, oldest first. The constructor reads the
 * file back, append writes to the file before it touches memory, batch copies from the front
 * without removing, and confirm drops from the front and rewrites the file. New events join only
 * at the end, so a sender can say what it sent by a count alone.
 */
#include "platform/analytics/EventQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace platform::analytics {

namespace {

bool isEvent(const nlohmann::json& j) { return j.is_object() && j.contains("id") && j["id"].is_string(); }

// write may take fewer bytes than offered, so the loop goes on from done: if 60 of 100 bytes were
// taken, the next call offers the remaining 40.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

// The prefix is drawn once per process and the counter starts at 1, so the ids of one run end in
// -1, -2 and so on. The atomic counter keeps them distinct across threads too.
std::string EventQueue::newId() {
    static const std::string prefix = [] {
        std::random_device rd;
        std::ostringstream s;
        s << std::hex;
        for (int i = 0; i < 4; ++i) s << static_cast<unsigned>(rd());
        return s.str();
    }();
    static std::atomic<unsigned long long> counter{0};
    return prefix + "-" + std::to_string(++counter);
}

EventQueue::EventQueue(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    load();
}

EventQueue::~EventQueue() {
    if (fd_ >= 0) ::close(fd_);
}

void EventQueue::load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    bool damaged = false, torn = false;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        // Only text without a closing newline counts as the last line; a bad line that has its
        // newline is damage, even at the end of the file.
        const bool last = end == std::string::npos;
        if (last) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // With exceptions off, bad text gives a discarded value, so one bad line does not stop the
        // reading of the rest.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && isEvent(j)) {
            events_.push_back(std::move(j));
        } else if (last) {
            torn = true;  // a write cut short: that event was never taken
        } else {
            damaged = true;
        }
    }
    if (damaged) {
        for (int n = 1;; ++n) {
            const std::string aside = path_ + ".damaged-" + std::to_string(n);
            std::error_code ec;
            if (fs::exists(aside, ec)) continue;
            fs::rename(path_, aside, ec);
            if (!ec) keptAside_ = aside;
            break;
        }
        eng::Log::warning("analytics: queue " + path_ + " is damaged; kept aside as " + keptAside_ + ", " +
                          std::to_string(events_.size()) + " events taken from it");
    } else if (torn) {
        eng::Log::warning("analytics: queue " + path_ + " ends in a cut line; dropped");
    }
    // Writing the good events out anew removes a cut line, which the next append would otherwise
    // continue, spoiling its own event.
    if (damaged || torn) rewrite();
}

bool EventQueue::rewrite() {
    // An open descriptor would stay on the old file once another takes its name, so it is closed
    // here and append opens the path again.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    std::string body;
    for (const nlohmann::json& e : events_) body += e.dump() + "\n";
    std::string error;
    if (!eng::AtomicFile::write(path_, body, error)) {
        eng::Log::error("analytics: cannot replace " + path_ + ": " + error);
        return false;
    }
    return true;
}

bool EventQueue::append(nlohmann::json event) {
    event["id"] = newId();
    if (fd_ < 0) {
        const bool existed = fs::exists(path_);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            eng::Log::error("analytics: cannot open " + path_ + ": " + std::strerror(errno));
            return false;
        }
        // fdatasync covers the file's data but not its name in the folder, so a newly created file
        // needs the folder synced as well.
        if (!existed) syncFolder(fs::path(path_).parent_path());
    }
    // One write per event: a crash leaves at most this one line cut short.
    if (!writeAll(fd_, event.dump() + "\n") || ::fdatasync(fd_) != 0) {
        eng::Log::error("analytics: cannot append to " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // Memory follows the disk: an event whose write or flush failed is not queued here.
    events_.push_back(std::move(event));
    return true;
}

std::string EventQueue::batch(size_t max, size_t* count) const {
    std::string body;
    size_t n = 0;
    for (; n < events_.size() && n < max; ++n) body += events_[n].dump() + "\n";
    if (count) *count = n;
    return body;
}

// With 120 events, confirm(50) leaves the newest 70. A count above the size empties the queue, and
// 0 returns without touching the disk.
void EventQueue::confirm(size_t count) {
    if (count == 0) return;
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(std::min(count, events_.size())));
    rewrite();
}

}  // namespace platform::analytics
