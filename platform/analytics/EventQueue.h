// The events an analytics client has taken but the collector has not yet acknowledged, kept
// in a file of the data folder ("analytics-SERVICE.jsonl", one JSON object per line) so that
// none is lost when the game is killed or the device is offline. Every event carries an id
// that is unique across runs; the collector ignores ids it already holds, so an event sent
// again after a crash between sending and acknowledging is still counted once.
//
// An append is written and flushed to the disk before append() returns. A file that cannot
// be read back (lines that are not events) is moved aside as "NAME.damaged-N" and its good
// events are kept; a last line cut short by a crash mid-write was never taken and is dropped.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::analytics {

class EventQueue {
public:
    // Opens (and reads back) the queue file at `path`; the folder is created when missing.
    explicit EventQueue(std::string path);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Gives the event an "id" and stores it; false (and logged) when the disk refused it.
    bool append(nlohmann::json event);
    // The oldest events, at most `max`, as JSON lines ready to send.
    std::string batch(size_t max, size_t* count = nullptr) const;
    // The oldest `count` events were acknowledged: they leave the file.
    void confirm(size_t count);

    size_t size() const { return events_.size(); }
    const std::vector<nlohmann::json>& events() const { return events_; }
    const std::string& path() const { return path_; }
    // Where the last damaged file was moved, or "".
    const std::string& keptAside() const { return keptAside_; }

    // A fresh id: random per process, then a counter.
    static std::string newId();

private:
    void load();
    bool rewrite();

    std::string path_;
    std::vector<nlohmann::json> events_;
    std::string keptAside_;
    int fd_ = -1;
};

}  // namespace platform::analytics
