// Runs the benchmarks and prints one "name: value unit" line per figure, as scripts/bench
// promises: the mean time per iteration, and any counters a benchmark reports.
#include <benchmark/benchmark.h>

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
