// What a stand-in network answers to its loads, from a setting: "always" (every load fills),
// "never" (every load fails), "silent" (no answer ever comes), or a comma-separated sequence
// of "fill", "fail" and "silent" played in order and then again from its start
// ("fail,fill": the first load fails, the second fills, the third fails, ...).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

class FillPlan {
public:
    enum class Answer { Fill, Fail, Silent };

    FillPlan() = default;
    // A setting that does not read as a plan gives "always" (and `error` says why).
    explicit FillPlan(const std::string& setting, std::string* error = nullptr);

    // The answer to the next load.
    Answer next();
    // The answer next() would give, without taking it.
    Answer peek() const;
    const std::string& setting() const { return setting_; }

    static std::optional<std::vector<Answer>> parse(const std::string& setting, std::string* error = nullptr);
    static const char* name(Answer a);

private:
    std::string setting_ = "always";
    std::vector<Answer> answers_{Answer::Fill};
    size_t position_ = 0;
};

}  // namespace platform::ads
