// The clock passes the layer: the recorder keeps its first reading (the game's random seed), and the
// playback may give the game the recording's instead.
#include "platform/clock.h"
#include "platform/port/playback.h"
#include "platform/port/port.h"
#include "platform/port/recorder.h"

uint32_t ClockNow() {
    const uint32_t now = DevClockNow();
    RecorderClock(now);
    return PlaybackClock(now);
}

void ClockWait(uint32_t ms) { DevClockWait(ms); }

// Every device's wait sleeps to the instant already: there is no resolution to ask for.
void ClockBeginPeriod() {}
void ClockEndPeriod() {}
