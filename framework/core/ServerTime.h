// The date-time the framework keeps: a calendar date and time of day without a time zone, to
// the millisecond. Reads the maker's time service text, day "-" month "-" year "#" hour ":"
// minute ":" second (for example "25-12-2019#18:30:05").
#pragma once
#include <chrono>
#include <optional>
#include <string>

using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

struct ServerTime {
    // 1 January of the year 1, 00:00:00: the value before any time was fetched.
    static DateTime Zero();
    // The device's local clock.
    static DateTime LocalNow();
    // None when the text is not of the service's form or names no real date and time.
    static std::optional<DateTime> Parse(const std::string& text);
    static DateTime Make(int year, int month, int day, int hour, int minute, int second);
    // "2020-02-01 03:05:05" (milliseconds dropped).
    static std::string Format(DateTime t);
};
