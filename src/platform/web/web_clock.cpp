// The millisecond clock and the frame pacer's wait. The wait gives the page its turn: the game's loop
// is suspended (ASYNCIFY) until the frame is due, while the browser handles input, sound and drawing.
#include <emscripten/emscripten.h>

#include <cmath>

#include "platform/port/port.h"
#include "platform/web/web_device.h"

// The clock's first reading, which seeds the game's random generator: the page's ?clock=MS when it
// asks for one (to play a course again, as velmora-replay --clock does), else the wall clock's whole
// milliseconds, modulo 2^32, so the course differs from visit to visit.
// clang-format off
EM_JS(double, PageClockStart, (), {
    const asked = VelmoraPage.clockStart();
    return asked !== null ? asked : Math.floor((performance.timeOrigin || Date.now() - performance.now()) +
                                               performance.now()) % 4294967296;
});
// clang-format on

// Suspends the game until the page's clock reaches `due`, giving the page at least one turn.
// clang-format off
EM_ASYNC_JS(void, PageSleepUntil, (double due), { await VelmoraPage.sleepUntil(due); });
// clang-format on

namespace {

// Frames that keep the game busy this long without a wait give the page a turn anyway.
constexpr double LONGEST_WITHOUT_TURN_MS = 50.0;

bool Started = false;
uint32_t Start = 0;      // the first reading
double StartedAt = 0.0;  // when it was taken, on the page's monotonic clock (performance.now())
double LastTurn = 0.0;   // when the page last had its turn, on the same clock

// Whole milliseconds since the first reading.
double Elapsed(double now) {
    if (!Started) {
        Started = true;
        Start = uint32_t(PageClockStart());
        StartedAt = now;
    }
    return std::floor(now - StartedAt);
}

void SleepUntil(double due) {
    PageSleepUntil(due);
    LastTurn = emscripten_get_now();
}

}  // namespace

uint32_t DevClockNow() {
    const double elapsed = Elapsed(emscripten_get_now());
    return Start + uint32_t(uint64_t(elapsed));
}

void DevClockWait(uint32_t ms) {
    // Until the reading has moved on by ms whole milliseconds: the frame is due at that instant.
    const double elapsed = Elapsed(emscripten_get_now());
    SleepUntil(StartedAt + elapsed + double(ms));
}

void WebYieldIfStarved() {
    const double now = emscripten_get_now();
    if (now - LastTurn >= LONGEST_WITHOUT_TURN_MS) SleepUntil(now);
}
