// The millisecond clock the pacer runs on keeps step with the system's monotonic clock, the one its wait
// sleeps on: each of its milliseconds lasts one, second boundaries included, and a wait ends in the
// millisecond it was asked for, never before it.
#include "platform/clock.h"
#include <gtest/gtest.h>
#include <time.h>
#include <algorithm>
#include <limits>

namespace {

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

TEST(SdlClock, EveryMillisecondLastsOne) {
    // Read the clock between two monotonic readings. A clock whose readings are whole milliseconds of
    // the monotonic time, shifted by any constant, stays within (shift - 1, shift] of every moment in
    // between, so its lead over the later reading and its lead over the earlier one never differ by a
    // millisecond or more. Over 1.2 s, so that a second boundary is crossed.
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    const uint32_t first = ClockNow();
    const double end = MonotonicMs() + 1200;
    for (double before = MonotonicMs(); before < end; before = MonotonicMs()) {
        const uint32_t now = ClockNow() - first;  // small, whatever the clock's origin
        const double after = MonotonicMs();
        highest = std::max(highest, double(now) - after);
        lowest = std::min(lowest, double(now) - before);
    }
    EXPECT_LT(highest - lowest, 1.0) << "a millisecond of the clock was shorter or longer than one";
}

// The wait counts from the latest reading: it ends once the clock shows that reading plus the wait,
// never earlier, even when the reading was taken a while before the wait began.
TEST(SdlClock, WaitEndsInTheMillisecondItWasAskedFor) {
    struct Case {
        uint32_t wait;
        uint32_t idleBefore;  // milliseconds spent between the reading and the wait
    };
    const Case cases[] = {{1, 0}, {2, 0}, {5, 0}, {11, 0}, {11, 4}, {3, 6}};
    for (const Case& c : cases) {
        const uint32_t reading = ClockNow();
        const double idleEnd = MonotonicMs() + c.idleBefore;
        while (MonotonicMs() < idleEnd) {
        }
        ClockWait(c.wait);
        const uint32_t after = ClockNow();
        EXPECT_GE(after - reading, c.wait) << "a wait of " << c.wait << " ms ended early";
        // A stale reading must not stretch the wait: a wait of a few milliseconds never takes a second.
        EXPECT_LT(after - reading, 1000u) << "a wait of " << c.wait << " ms after " << c.idleBefore << " ms idle";
    }
}

}  // namespace
