// The millisecond clock the pacer runs on keeps step with the machine's raw monotonic clock (the one
// time service never slews): each of its milliseconds lasts one, second boundaries included, so frames
// start neither early nor late.
#include <gtest/gtest.h>
#include <time.h>
#include <algorithm>
#include <limits>
#include "platform/clock.h"

namespace {

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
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

}  // namespace
