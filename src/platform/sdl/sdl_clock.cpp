// The millisecond clock and the frame pacer's wait.
//
// The clock is whole milliseconds of the system's monotonic clock in nanoseconds. The pacer asks how many
// milliseconds remain (FrameWaitLeft, after a ClockNow reading) and the wait sleeps until the clock
// reaches the start of the millisecond it is due in: one sleep to an absolute instant, so the frame starts
// within the wake-up latency of the system's timer and the wait costs no processor.
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"

// ---- The system seam: the monotonic clock and a sleep until an instant of it ----------------------
// POSIX systems with clock_nanosleep (Linux, the BSDs) sleep to an absolute time on CLOCK_MONOTONIC.
// Anywhere else SDL's high-resolution counter is read and the wait sleeps whole milliseconds short of
// the deadline, then gives the processor away until it is reached.
#if defined(__unix__)
#include <unistd.h>
#endif
#if defined(__unix__) && defined(_POSIX_TIMERS) && _POSIX_TIMERS > 0 && defined(_POSIX_MONOTONIC_CLOCK)
#define VELMORA_ABSOLUTE_SLEEP 1
#include <time.h>
#include <cerrno>
#else
#include <thread>
#endif

namespace {

#if defined(VELMORA_ABSOLUTE_SLEEP)

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntilNs(int64_t deadline) {
    const timespec at{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
    // A signal ends the sleep early; the deadline stays the same.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

#else

int64_t MonotonicNs() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t count = SDL_GetPerformanceCounter();
    if (frequency == 0) {
        return 0;
    }
    return int64_t(count / frequency * 1000000000 + count % frequency * 1000000000 / frequency);
}

void SleepUntilNs(int64_t deadline) {
    // The system's sleep may overshoot by a millisecond: sleep while more than 2 ms remain, then yield.
    for (int64_t left = deadline - MonotonicNs(); left > 0; left = deadline - MonotonicNs()) {
        if (left > 2000000) {
            SDL_Delay(static_cast<uint32_t>(left / 1000000 - 1));
        } else {
            std::this_thread::yield();
        }
    }
}

#endif
// ---- end of the system seam ------------------------------------------------------------------------

// The millisecond of the latest reading, in full: ClockWait counts from it, as the pacer did.
int64_t LastReadingMs;
int64_t LastWakeNs;

}  // namespace

uint32_t DevClockNow() {
    LastReadingMs = MonotonicNs() / 1000000;
    // Only differences matter, and they survive the wrap of the 32-bit reading.
    return static_cast<uint32_t>(LastReadingMs);
}

void DevClockWait(uint32_t ms) {
    if (ms == 0) {
        SDL_Delay(0);  // at least a chance for others to run, as the contract says
    } else {
        // The pacer's `ms` was counted from the latest reading: the frame is due when the clock reaches
        // that millisecond plus `ms`. Should the reading be stale, the deadline has passed and the pacer
        // simply looks again; it never lets a frame start early.
        SleepUntilNs((LastReadingMs + int64_t(ms)) * 1000000);
    }
    LastWakeNs = MonotonicNs();
}

int64_t SdlMonotonicNs() { return MonotonicNs(); }

int64_t SdlClockLastWakeNs() { return LastWakeNs; }
