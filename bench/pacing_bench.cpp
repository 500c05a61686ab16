// velmora-bench-pacing: how far apart frames start, and what the waiting costs.
//
//   velmora-bench-pacing [--loop game|pacer] [--frames N] [--wait device|old] [--work-us W]
//
// --loop game (the default) runs the real game on the SDL device through WinMain's own pieces: window,
//   start-up, message loop, UpdateFrame (needs a display: run it under xvfb-run). A frame starts where its pacer
//   lets it: when the device's last wait returned, or at once when the frame was already due.
// --loop pacer runs the game's pacer alone (CheckFrameRate, FrameWaitLeft and the wait), with a
//   stand-in for the frame's work spun after each start (--work-us, 0 by default). There --wait old
//   waits the way the device did before it slept to the deadline (sleep while 2 ms or more remain,
//   then give the processor away until the millisecond clock moves on), for a comparison in one run.
//
// Prints a histogram of the gaps between frame starts on the system's monotonic clock, the share of
// gaps within 11 to 12 ms (exactly, and with a tenth of a millisecond either side for the timer's
// wake-up), the processor time of the whole process over the run, and the load average.
#include <sys/resource.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "load_average.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_device.h"
#include "shell/shell.h"
#include "support/game_loop.h"

namespace {

constexpr uint32_t FRAMES_PER_SECOND = 85;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The device's wait before it slept to the deadline: a sleep one millisecond short while 2 ms or more
// remained, then yields until the millisecond clock moved on.
void OldWait(uint32_t ms) {
    if (ms >= 2) {
        SDL_Delay(ms - 1);
        return;
    }
    const uint32_t tick = ClockNow();
    do {
        std::this_thread::yield();
    } while (ms > 0 && ClockNow() == tick);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

// The pacer alone; answers the frame starts.
std::vector<int64_t> PacerStarts(int frames, int workUs, void (*wait)(uint32_t)) {
    std::vector<int64_t> starts;
    starts.reserve(size_t(frames));
    ResetFramePacer();
    for (int f = 0; f < frames; ++f) {
        while (!CheckFrameRate(FRAMES_PER_SECOND)) {
            wait(FrameWaitLeft());
        }
        const int64_t start = SdlMonotonicNs();
        starts.push_back(start);
        while (SdlMonotonicNs() - start < int64_t(workUs) * 1000) {
        }
    }
    return starts;
}

// The real game, run through WinMain's own pieces for the given number of frames; answers the frame
// starts (empty when it could not start).
std::vector<int64_t> GameStarts(int frames) {
    std::vector<int64_t> starts;
    if (chdir(VELMORA_GAME_DIR) != 0 || !velmora_test::StartProgram()) {
        std::fprintf(stderr, "the game did not start (the data folder %s, a display)\n", VELMORA_GAME_DIR);
        return starts;
    }
    starts.reserve(size_t(frames));
    velmora_test::RunLoop(frames, [&starts] {
        const int64_t entered = SdlMonotonicNs();
        const int64_t wokeBefore = SdlClockLastWakeNs();
        if (!UpdateFrame()) {
            return false;
        }
        // The frame began when its last wait ended, or on entry when it did not wait at all.
        const int64_t woke = SdlClockLastWakeNs();
        starts.push_back(woke != wokeBefore && woke >= entered ? woke : entered);
        return true;
    });
    EndProgram();
    return starts;
}

void PrintGaps(const char* what, const std::vector<int64_t>& starts, double cpu, double wall) {
    std::vector<double> gaps;
    for (size_t i = 1; i < starts.size(); ++i) {
        gaps.push_back(double(starts[i] - starts[i - 1]) / 1e6);
    }
    if (gaps.empty()) {
        std::printf("%s: no frames\n", what);
        return;
    }
    auto share = [&gaps](double low, double high) {
        const auto n = std::count_if(gaps.begin(), gaps.end(), [=](double g) { return g >= low && g < high; });
        return 100.0 * double(n) / double(gaps.size());
    };
    std::printf("%s, %zu gaps between frame starts (load average now: %s)\n", what, gaps.size(), LoadAverage().c_str());
    const double edges[] = {0, 10.0, 10.5, 10.9, 11.0, 11.1, 11.5, 12.0, 12.1, 13.0, 20.0, 1e9};
    for (size_t i = 0; i + 1 < std::size(edges); ++i) {
        const double s = share(edges[i], edges[i + 1]);
        char range[48];
        if (edges[i + 1] >= 1e9) {
            std::snprintf(range, sizeof range, "%5.1f ms and more", edges[i]);
        } else {
            std::snprintf(range, sizeof range, "%5.1f to %5.1f ms", edges[i], edges[i + 1]);
        }
        std::printf("  %-20s %7.3f %% %s\n", range, s, std::string(size_t(s / 2 + 0.5), '#').c_str());
    }
    std::printf("  median %.3f ms, p0.1 %.3f, p1 %.3f, p99 %.3f, p99.9 %.3f, min %.3f, max %.3f ms\n",
                Percentile(gaps, 50), Percentile(gaps, 0.1), Percentile(gaps, 1), Percentile(gaps, 99),
                Percentile(gaps, 99.9), *std::min_element(gaps.begin(), gaps.end()),
                *std::max_element(gaps.begin(), gaps.end()));
    std::printf(
        "  within 11 to 12 ms: %.2f %% exactly, %.2f %% with 0.1 ms either side; under 10.9 ms: %.3f %%; "
        "processor time %.2f %% of one core (%.3f s over %.2f s)\n",
        share(11.0, 12.0 + 1e-9), share(10.9, 12.1), share(0, 10.9), 100.0 * cpu / wall, cpu, wall);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10000;
    int workUs = 0;
    bool old = false;
    bool game = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--frames") {
            frames = std::max(2, std::atoi(value.c_str()));
        } else if (arg == "--work-us") {
            workUs = std::max(0, std::atoi(value.c_str()));
        } else if (arg == "--wait" && (value == "device" || value == "old")) {
            old = value == "old";
        } else if (arg == "--loop" && (value == "game" || value == "pacer")) {
            game = value == "game";
        } else {
            std::fprintf(stderr, "usage: %s [--loop game|pacer] [--frames N] [--wait device|old] [--work-us W]\n",
                         argv[0]);
            return 2;
        }
    }
    if (game && (old || workUs != 0)) {
        std::fprintf(stderr, "--wait and --work-us are for --loop pacer\n");
        return 2;
    }
    if (!game) {
        ClockBeginPeriod();  // as InitSystem does for the game
    }
    const double cpu0 = CpuSeconds();
    const int64_t wall0 = SdlMonotonicNs();
    const std::vector<int64_t> starts =
        game ? GameStarts(frames) : PacerStarts(frames, workUs, old ? OldWait : ClockWait);
    const double cpu = CpuSeconds() - cpu0;
    const double wall = double(SdlMonotonicNs() - wall0) / 1e9;
    if (starts.size() < 2) {
        return 1;
    }
    char what[128];
    std::snprintf(what, sizeof what, "%s, %s wait%s", game ? "the real game (title)" : "the pacer alone",
                  old ? "the old" : "the device's", workUs > 0 ? ", with work" : "");
    PrintGaps(what, starts, cpu, wall);
    return 0;
}
