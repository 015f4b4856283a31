#pragma once
// A console reporter that also prints the ratios a benchmark file is judged
// by: each the median over repetitions (--benchmark_repetitions=N) of one
// benchmark divided by the median of its baseline, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct BenchRatio {
    std::string label;
    std::string measured;   // function name with its arguments, "BM_X/5000/1"
    std::string baseline;
    double target = 0;      // 0: no target, the figure is only reported
    bool realTime = false;  // wall time instead of CPU time
    double baselineMs = 0;  // a fixed budget instead of a baseline benchmark (baseline empty)
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            std::string key = r.run_name.function_name;
            if (!r.run_name.args.empty())
                key += "/" + r.run_name.args;
            m_real[key].push_back(r.real_accumulated_time / double(r.iterations));
            m_cpu[key].push_back(r.cpu_accumulated_time / double(r.iterations));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nratios (medians of each side, measured in this run):\n");
        for (const BenchRatio& q : m_ratios) {
            auto& table = q.realTime ? m_real : m_cpu;
            if (!table.count(q.measured) || (q.baselineMs <= 0 && !table.count(q.baseline))) {
                std::printf("  %-52s   (not run)\n", q.label.c_str());
                continue;
            }
            const double a = median(table[q.measured]);
            const double b = q.baselineMs > 0 ? q.baselineMs / 1e3 : median(table[q.baseline]);
            const double ratio = b > 0 ? a / b : 0;
            std::printf("  %-52s %8.2f ms / %8.2f ms = %6.2f", q.label.c_str(), a * 1e3, b * 1e3, ratio);
            if (q.target > 0)
                std::printf("  (target <= %g: %s)", q.target, ratio <= q.target ? "met" : "MISSED");
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    std::vector<BenchRatio> m_ratios;
    std::map<std::string, std::vector<double>> m_real, m_cpu;
};

// main() of a benchmark file that prints its ratios at the end.
inline int RunWithRatios(int argc, char** argv, std::vector<BenchRatio> ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
