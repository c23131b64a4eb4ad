/*
 * Reads a setting into a list of load answers and plays that list in a circle. The constructor
 * takes over the parsed list only when the whole setting reads well. parse() never returns an
 * empty list, which next() and peek() rely on when they index it.
 */
#include "platform/ads/FillPlan.h"

#include <algorithm>
#include <cctype>

namespace platform::ads {

namespace {

// Strips white space at both ends and lowers the case, so " Fail " reads as "fail".
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::optional<std::vector<FillPlan::Answer>> FillPlan::parse(const std::string& setting, std::string* error) {
    const std::string whole = trimmed(setting);
    if (whole == "always") return std::vector<Answer>{Answer::Fill};
    if (whole == "never") return std::vector<Answer>{Answer::Fail};
    std::vector<Answer> out;
    size_t start = 0;
    // The `<=` lets the empty word after a trailing comma be read and refused: "fill," has size 5,
    // start becomes 5, and the word found there is empty.
    while (start <= whole.size()) {
        const size_t comma = whole.find(',', start);
        const std::string word =
            trimmed(whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (word == "fill")
            out.push_back(Answer::Fill);
        else if (word == "fail")
            out.push_back(Answer::Fail);
        else if (word == "silent")
            out.push_back(Answer::Silent);
        else {
            if (error) *error = "'" + word + "' is not fill, fail or silent";
            return std::nullopt;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

FillPlan::FillPlan(const std::string& setting, std::string* error) : setting_(setting) {
    // On failure answers_ keeps its single Fill, while setting_ still holds the text as it was
    // given.
    if (auto a = parse(setting, error)) answers_ = std::move(*a);
}

FillPlan::Answer FillPlan::next() {
    const Answer a = answers_[position_];
    // With three answers the position runs 0, 1, 2 and then (2 + 1) % 3 = 0.
    position_ = (position_ + 1) % answers_.size();
    return a;
}

FillPlan::Answer FillPlan::peek() const { return answers_[position_]; }

const char* FillPlan::name(Answer a) {
    switch (a) {
        case Answer::Fill:
            return "fill";
        case Answer::Fail:
            return "fail";
        case Answer::Silent:
            return "silent";
    }
    return "?";
}

}  // namespace platform::ads
