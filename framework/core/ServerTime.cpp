/*
 * Converts between the time service's text, the device clock and a millisecond count without a
 * zone. Parse cuts the text into six numbers, checks them and builds the value with Make, which
 * Zero and LocalNow use as well. Make checks nothing itself, so a caller must pass a real date and
 * time.
 */
#include "framework/core/ServerTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace std::chrono;

namespace {

// The list starts with one empty piece, so the result is never empty and neighbouring separators
// keep their gap: "5--2019" gives "5", "" and "2019", and number then rejects the empty one.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A decimal integer, allowing the white space around it that the server's line end brings.
std::optional<int> number(const std::string& piece) {
    size_t a = 0, b = piece.size();
    while (a < b && std::isspace(static_cast<unsigned char>(piece[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(piece[b - 1]))) --b;
    // At most nine digits keeps the value below 1,000,000,000, which fits an int, so the loop
    // cannot overflow.
    if (a == b || b - a > 9) return std::nullopt;
    int v = 0;
    for (size_t i = a; i < b; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(piece[i]))) return std::nullopt;
        v = v * 10 + (piece[i] - '0');
    }
    return v;
}

}  // namespace

DateTime ServerTime::Make(int y, int mo, int d, int h, int mi, int s) {
    const local_days date{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
    return DateTime{date.time_since_epoch()} + hours{h} + minutes{mi} + seconds{s};
}

DateTime ServerTime::Zero() { return Make(1, 1, 1, 0, 0, 0); }

DateTime ServerTime::LocalNow() {
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
    // The C calendar counts years from 1900 and months from 0: December 2019 arrives as 119 and
    // 11.
    return Make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) + ms;
}

std::optional<DateTime> ServerTime::Parse(const std::string& text) {
    const auto halves = split(text, '#');
    if (halves.size() != 2) return std::nullopt;
    const auto date = split(halves[0], '-');
    const auto time = split(halves[1], ':');
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    const auto d = number(date[0]), mo = number(date[1]), y = number(date[2]);
    const auto h = number(time[0]), mi = number(time[1]), s = number(time[2]);
    if (!d || !mo || !y || !h || !mi || !s) return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // The calendar check knows month lengths and leap years: 29-2-2020 passes, 29-2-2019 does not.
    if (*y < 1 || *y > 9999 || !ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    return Make(*y, *mo, *d, *h, *mi, *s);
}

std::string ServerTime::Format(DateTime t) {
    // Rounding down, not toward zero, keeps the time of day from going negative for dates before
    // 1970, Zero() among them.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{t - day};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return buf;
}
