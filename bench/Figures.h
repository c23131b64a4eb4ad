// Figures measured by hand rather than through Google Benchmark (frames compared with a
// baseline, a separate process's memory, the time to the first frame). Each family registers
// itself with a name the command line can filter on and prints its figures as
// "name: value unit".
#pragma once
#include <string>
#include <vector>

namespace bench {

struct Options {
    int rounds = 0;    // interleaved repetitions (or sessions); 0: the family's own default
    std::string only;  // a regular expression: a family measures only the groups it matches
    // Whether a group of figures (such as "rendered.level1.1280x800") is to be measured.
    bool wants(const std::string& group) const;
};

using FamilyRun = void (*)(const Options&);

struct Family {
    const char* name;
    const char* about;
    FamilyRun run;
};

// For static registration: `const bool registered = addFamily({...});`.
bool addFamily(const Family& family);
const std::vector<Family>& families();

void report(const std::string& name, double value, const std::string& unit);
// Why a family (or one of its figures) could not be measured, on standard error.
void skip(const std::string& name, const std::string& why);

double median(std::vector<double> values);
// Seconds on the steady clock, and of processor time used by every thread of this process.
double wallSeconds();
double cpuSeconds();

}  // namespace bench
