// A main for the benchmarks that compare our code with a baseline: runs the registered benchmarks as usual, then
// prints one "NAME ours/baseline = R" line per pair, from the real time per iteration of the two benchmarks (the best
// repetition, so that a busy machine spoils fewer figures), for scripts to read.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct RatioPair {
    const char* name; // printed as the line's NAME
    const char* ours; // benchmark names: exact, or a prefix followed by "/"
    const char* baseline;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            auto [at, added] = m_best.emplace(run.benchmark_name(), seconds);
            if (!added && seconds < at->second) at->second = seconds;
        }
    }

    // Seconds per iteration of the benchmark that name picks; negative when it did not run.
    double Seconds(const std::string& name) const {
        for (const auto& [full, seconds] : m_best)
            if (full == name ||
                (full.size() > name.size() && full.compare(0, name.size(), name) == 0 && full[name.size()] == '/'))
                return seconds;
        return -1.0;
    }

private:
    std::map<std::string, double> m_best;
};

// Runs the registered benchmarks, then prints "NAME ours/baseline = R" for each ratio the run measured itself (a
// negative one was not measured).
inline int RunThenPrint(int argc, char** argv, const std::vector<std::pair<const char*, const double*>>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, ratio] : ratios)
        if (*ratio >= 0) std::printf("%s ours/baseline = %.3f\n", name, *ratio);
    std::fflush(stdout);
    return 0;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const RatioPair& pair : pairs) {
        const double ours = reporter.Seconds(pair.ours);
        const double baseline = reporter.Seconds(pair.baseline);
        if (ours < 0 || baseline <= 0) continue;
        std::printf("%s ours/baseline = %.3f\n", pair.name, ours / baseline);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace bench
