// Answers a stand-in service gives after a delay of frame time, run in the order they fall due.
// An answer may queue further answers; those wait for a later advance.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace platform {

class DelayedAnswers {
public:
    void add(double delay, std::function<void()> answer) {
        pending_.push_back({clock_ + std::max(0.0, delay), std::move(answer)});
    }
    void advance(double dt) {
        clock_ += dt;
        std::vector<Entry> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= clock_) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (Entry& e : due) e.answer();
    }
    void clear() { pending_.clear(); }
    // Frame time seen so far; answers fall due by it.
    double clock() const { return clock_; }

private:
    struct Entry {
        double due;
        std::function<void()> answer;
    };
    std::vector<Entry> pending_;
    double clock_ = 0;
};

}  // namespace platform
