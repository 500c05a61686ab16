// The virtual clock: it stands still except while the frame pacer waits.
#include "platform/clock.h"
#include "platform/headless/headless_internal.h"

uint32_t ClockNow() { return Headless.clock; }

void ClockWait(uint32_t ms) { Headless.clock += ms; }

void ClockBeginPeriod() {}
void ClockEndPeriod() {}

void HeadlessSetClock(uint32_t ms) { Headless.clock = ms; }
