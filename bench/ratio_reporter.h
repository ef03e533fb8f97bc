// The console reporter the benchmarks share: it keeps each benchmark's time
// per iteration (the median when there are repetitions) so that a program
// can print ratios of benchmarks measured in the same run after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace vtl_bench {

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    ratio_reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    times[name] = r.GetAdjustedRealTime();
                    medians[name] = true;
                }
            } else if (!medians[name]) {
                times[name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // what / (of × scale), printed under label (or of's name); nothing when
    // either did not run.
    void print_ratio(const char *what, const char *of, double scale = 1, const char *label = nullptr) {
        auto a = times.find(what), b = times.find(of);
        if (a == times.end() || b == times.end() || b->second <= 0) return;
        std::printf("  %-28s / %-34s %6.2fx\n", what, label ? label : of, a->second / (b->second * scale));
    }
    std::map<std::string, double> times;
    std::map<std::string, bool> medians;
};

} // namespace vtl_bench
