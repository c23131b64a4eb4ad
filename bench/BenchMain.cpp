// Runs the benchmarks and prints one "name: value unit" line per figure, as scripts/bench
// promises: the Google benchmarks (mean time per iteration, and their counters), then the
// hand-measured families of Figures.h.
//
//   ds_bench [--filter=REGEX] [--only=REGEX] [--rounds=N] [--list] [Google Benchmark options]
//
// --filter runs only the families and Google benchmarks whose names match (a search, not a
// whole match); --only narrows a family to the groups of figures it matches (the rendered
// family's "rendered.level1.1280x800"); --rounds overrides the families' repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Figures.h"

namespace {

class LineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            std::printf("%s: %.4f %s\n", name.c_str(), r.GetAdjustedRealTime(),
                        benchmark::GetTimeUnitString(r.time_unit));
            for (const auto& [counter, value] : r.counters)
                std::printf("%s.%s: %.2f\n", name.c_str(), counter.c_str(), static_cast<double>(value));
            std::fflush(stdout);
        }
    }
};

// The machine's load beside the figures: timed figures taken under load are not comparable.
void reportLoad(const char* when) {
    std::ifstream in("/proc/loadavg");
    double oneMinute = 0;
    if (in >> oneMinute) bench::report(std::string("machine.load_average.") + when, oneMinute, "runnable");
}

bool takeValue(const std::string& arg, const std::string& flag, std::string& value) {
    if (arg.rfind(flag + "=", 0) != 0) return false;
    value = arg.substr(flag.size() + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string filter;
    bench::Options options;
    bool list = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (takeValue(arg, "--filter", value)) {
            filter = value;
        } else if (arg == "--filter" && i + 1 < argc) {
            filter = argv[++i];
        } else if (takeValue(arg, "--only", value)) {
            options.only = value;
        } else if (takeValue(arg, "--rounds", value)) {
            options.rounds = std::atoi(value.c_str());
        } else if (arg == "--list") {
            list = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::regex pattern;
    for (const std::string* r : {&filter, &options.only}) {
        try {
            pattern = std::regex(r->empty() ? "." : *r);
        } catch (const std::regex_error&) {
            std::fprintf(stderr, "ds_bench: '%s' is not a regular expression\n", r->c_str());
            return 2;
        }
    }
    pattern = std::regex(filter.empty() ? "." : filter);

    std::string googleFilter = "--benchmark_filter=" + (filter.empty() ? std::string(".") : filter);
    std::string listFlag = "--benchmark_list_tests=true";
    rest.push_back(googleFilter.data());
    if (list) rest.push_back(listFlag.data());
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;

    if (list) {
        benchmark::RunSpecifiedBenchmarks();
        for (const bench::Family& f : bench::families())
            if (std::regex_search(f.name, pattern)) std::printf("%s\t%s\n", f.name, f.about);
        return 0;
    }
    // (A filter that names only families makes Google Benchmark say, on standard error, that
    // none of its own matched.)
    LineReporter reporter;
    reportLoad("start");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const bench::Family& f : bench::families()) {
        if (!std::regex_search(f.name, pattern)) continue;
        f.run(options);
    }
    reportLoad("end");
    return 0;
}
