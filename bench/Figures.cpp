/*
 * Holds the list of hand-measured families and the helpers they share for printing, medians and
 * clocks; figures go to standard output and reasons for skipping to standard error.
 */
#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

namespace bench {

namespace {
// Built on first use, because families register from static initialisers in other source files,
// whose order is not fixed.
std::vector<Family>& registry() {
    static std::vector<Family> list;
    return list;
}
}  // namespace

bool Options::wants(const std::string& group) const {
    // A search, not a whole match: "4x" picks any group containing it.
    return only.empty() || std::regex_search(group, std::regex(only));
}

bool addFamily(const Family& family) {
    registry().push_back(family);
    return true;
}

const std::vector<Family>& families() { return registry(); }

void report(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.4g %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void skip(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "%s: not measured (%s)\n", name.c_str(), why.c_str());
}

// Takes a copy since it sorts: {4, 1, 3, 2} gives 2.5, and no values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
