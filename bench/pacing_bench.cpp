// velmora-bench-pacing: the game's frame pacer and the SDL device's wait call on the device's real clock,
// as the game loop runs them (ask CheckFrameRate, wait FrameWaitLeft, ask again), with each frame's start
// taken from the system's monotonic clock. Prints how far apart frame starts are and how much processor
// the waiting costs.
//
//   velmora-bench-pacing [--frames N] [--work-us W] [--wait device|sleep]
//
// --work-us: a stand-in for the frame's own work, spun after each start (0 by default).
// --wait sleep: a wait that sleeps in short steps instead of spinning the last millisecond.
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t FRAMES_PER_SECOND = 85;

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Another wait for the pacer: the device's sleep while 2 ms or more remain, then sleeps of a fifth of a
// millisecond in place of the spin, so the last millisecond costs no processor and the start is still
// found within a fraction of a millisecond.
void SleepingWait(uint32_t ms) {
    if (ms >= 2) {
        ClockWait(ms);
        return;
    }
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec step{0, 200000};
    nanosleep(&step, nullptr);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1000;
    int workUs = 0;
    bool sleeping = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--frames") {
            frames = std::max(2, std::atoi(argv[i + 1]));
        } else if (arg == "--work-us") {
            workUs = std::max(0, std::atoi(argv[i + 1]));
        } else if (arg == "--wait") {
            sleeping = std::strcmp(argv[i + 1], "sleep") == 0;
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--work-us W] [--wait device|sleep]\n", argv[0]);
            return 2;
        }
    }
    void (*wait)(uint32_t) = sleeping ? SleepingWait : ClockWait;

    std::vector<int64_t> starts;
    starts.reserve(size_t(frames));
    ClockBeginPeriod();
    ResetFramePacer();
    const double cpu0 = CpuSeconds();
    const int64_t wall0 = MonotonicNs();
    for (int f = 0; f < frames; ++f) {
        while (!CheckFrameRate(FRAMES_PER_SECOND)) {
            wait(FrameWaitLeft());
        }
        const int64_t start = MonotonicNs();
        starts.push_back(start);
        while (MonotonicNs() - start < int64_t(workUs) * 1000) {
        }
    }
    const double cpu = CpuSeconds() - cpu0;
    const double wall = double(MonotonicNs() - wall0) / 1e9;
    ClockEndPeriod();

    std::vector<double> gaps;
    for (size_t i = 1; i < starts.size(); ++i) {
        gaps.push_back(double(starts[i] - starts[i - 1]) / 1e6);
    }
    const double within12 =
        100.0 * double(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 12.0; })) / double(gaps.size());
    const double below10 =
        100.0 * double(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < 10.0; })) / double(gaps.size());
    std::printf("pacing wait=%s frames=%d work_us=%d: gap median %.3f ms, p1 %.3f, p99 %.3f, min %.3f, max %.3f; "
                "%.2f %% within 12 ms, %.2f %% under 10 ms; CPU %.2f %% of one core (%.3f s over %.2f s)\n",
                sleeping ? "sleep" : "device", frames, workUs, Percentile(gaps, 50), Percentile(gaps, 1),
                Percentile(gaps, 99), *std::min_element(gaps.begin(), gaps.end()),
                *std::max_element(gaps.begin(), gaps.end()), within12, below10, 100.0 * cpu / wall, cpu, wall);
    return 0;
}
