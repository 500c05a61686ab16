// Runs the registered benchmarks and keeps what each one measured, so a program can print its figures
// side by side (as ratios and as shares of the frame time) after the usual console table.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>

struct BenchFigure {
    double cpuSeconds = 0;  // per iteration: the median of the repetitions when repeated
    double realSeconds = 0;
    std::map<std::string, double> counters;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // The figure of a benchmark by its full name; nullptr when it did not run (filtered out).
    const BenchFigure* Find(const std::string& name) const;

private:
    std::map<std::string, BenchFigure> figures_;
    std::map<std::string, bool> fromMedian_;
};

// Initialize, run every benchmark the command line selects, shutdown. False on a bad command line.
bool RunBenchmarks(int* argc, char** argv, CollectingReporter* reporter);

// The frame's time budget: 85 frames a second paced at whole milliseconds.
constexpr double FRAME_BUDGET_SECONDS = 0.011;

// "  12.3 us" style text of a time in seconds.
std::string FormatTime(double seconds);
