// The collecting console reporter and the common run of a benchmark program.
#include "summary.h"

#include <cstdio>

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // The run name leaves out the aggregate's suffix, so a median shares its repetitions' key.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) {
            continue;
        }
        const std::string name = run.run_name.str();
        // Looking up a new name inserts false, so plain runs overwrite each other until a median
        // arrives and stays.
        if (!median && fromMedian_[name]) {
            continue;
        }
        // Adjusted times are in the run's own unit; 12.3 us divided by 1e6 gives 0.0000123 s.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        BenchFigure figure;
        figure.cpuSeconds = run.GetAdjustedCPUTime() / unit;
        figure.realSeconds = run.GetAdjustedRealTime() / unit;
        for (const auto& [key, counter] : run.counters) {
            figure.counters[key] = counter.value;
        }
        figures_[name] = figure;
        fromMedian_[name] = median;
    }
}

const BenchFigure* CollectingReporter::Find(const std::string& name) const {
    // Map nodes do not move, so the pointer lasts as long as the reporter; a later report updates
    // the figure in place.
    const auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
}

bool RunBenchmarks(int* argc, char** argv, CollectingReporter* reporter) {
    benchmark::Initialize(argc, argv);
    // Initialize has already removed the flags it knows, so leftovers are errors.
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return true;
}

std::string FormatTime(double seconds) {
    char text[32];
    if (seconds >= 1e-3) {
        std::snprintf(text, sizeof(text), "%8.3f ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
        std::snprintf(text, sizeof(text), "%8.2f us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof(text), "%8.1f ns", seconds * 1e9);
    }
    return text;
}
