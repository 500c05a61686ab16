// The millisecond clock and the frame pacer's wait.
#include <thread>
#include "platform/clock.h"
#include "platform/sdl/sdl_device.h"

namespace {

// Whole milliseconds of the high-resolution counter, which runs from the machine's start: the first
// reading seeds the game's random generator, so it differs from run to run. SDL's own millisecond
// count is not used: on this SDL it makes one millisecond in every second almost instant and the next
// one twice as long, which starts a frame a millisecond early or late once a second.
uint64_t Milliseconds() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t count = SDL_GetPerformanceCounter();
    if (frequency == 0) {
        return 0;
    }
    return count / frequency * 1000 + count % frequency * 1000 / frequency;
}

}  // namespace

uint32_t ClockNow() {
    // Only differences matter, and they survive the wrap of the 32-bit reading.
    const uint32_t now = static_cast<uint32_t>(Milliseconds());
    SdlRecordClock(now);
    return SdlPlaybackClock(now);
}

void ClockWait(uint32_t ms) {
    if (ms >= 2) {
        // Sleep one millisecond short: the sleep may overshoot, and the pacer spins on the rest.
        SDL_Delay(ms - 1);
        return;
    }
    // Less than 2 ms left: the frame is due when the millisecond clock next moves on, so spin until
    // it does (giving the processor away between looks, at least one yield). Spinning a whole
    // millisecond blind instead would start frames up to a millisecond after they are due.
    const uint64_t tick = Milliseconds();
    do {
        std::this_thread::yield();
    } while (ms > 0 && Milliseconds() == tick);
}

void ClockBeginPeriod() {}

void ClockEndPeriod() {}
