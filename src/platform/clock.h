// The millisecond clock and the frame pacer's wait.
#pragma once
#include <cstdint>

// Milliseconds since some start, as an unsigned 32-bit value that wraps after about 49.7 days.
// InitSystem seeds the random generator with it; the frame pacer reads it.
uint32_t ClockNow();

// The frame pacer, while a frame may not begin yet: waits until the clock reaches the latest ClockNow
// reading plus ms (0 yields at least once). The real device sleeps until that millisecond begins, to the
// instant; the memory device moves its virtual clock forward by exactly ms.
void ClockWait(uint32_t ms);

// InitSystem / ReleaseSystem: ask for and give back 1 ms clock resolution.
void ClockBeginPeriod();
void ClockEndPeriod();
