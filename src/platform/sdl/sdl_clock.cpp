// The millisecond clock and the frame pacer's wait.
#include <thread>
#include "platform/clock.h"
#include "platform/sdl/sdl_device.h"

uint32_t ClockNow() {
    // SDL counts from its first use; only differences matter, and they survive the wrap.
    const uint32_t now = static_cast<uint32_t>(SDL_GetTicks64());
    SdlRecordClock(now);
    return now;
}

void ClockWait(uint32_t ms) {
    if (ms >= 2) {
        // Sleep one millisecond short: the sleep may overshoot, and the pacer spins on the rest.
        SDL_Delay(ms - 1);
        return;
    }
    // Less than 2 ms left: spin, giving the processor away between looks, for at most about a
    // millisecond (at least one yield when nothing is left); the pacer asks the clock again.
    const uint64_t start = SDL_GetPerformanceCounter();
    const uint64_t span = SDL_GetPerformanceFrequency() / 1000 * ms;
    do {
        std::this_thread::yield();
    } while (SDL_GetPerformanceCounter() - start < span);
}

void ClockBeginPeriod() {}

void ClockEndPeriod() {}
