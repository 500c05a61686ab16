// The millisecond clock and the frame pacer's wait, paced by the display.
//
// The page's thread wakes once per screen refresh (requestAnimationFrame). The game keeps its own rule,
// one frame per 11 ms of its clock, so a refresh runs the frames that have come due by its time (none,
// one or a few) and the page paints the newest picture once. The clock the game reads is therefore the
// game's own: it stands still while a frame runs and moves on when a wait ends, to the instant the frame
// was due (a refresh is a few milliseconds late by nature, and the game must not slow down for it) or,
// when the refresh came too late for that (a long pause of the page, a tab brought back), to the
// refresh's time: as on the desktop, a late frame is not caught up, so there is no burst of frames after
// a stall. After the idle loop's wait for events the clock has not moved either: the pacer's next wait
// then lasts until the next refresh, which sets it right. Between waits the game's loop is suspended
// (ASYNCIFY) and the browser handles input and sound.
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
// Whether a frame due at `due` runs in the refresh now being handled, without a wait.
EM_JS(int, PageDueNow, (double due), { return VelmoraPage.dueNow(due) ? 1 : 0; });
// Suspends the game until a refresh at or after `due` (turn: the next refresh at least, even when the
// time has come already) and answers the game's clock then, on the page's monotonic clock.
EM_ASYNC_JS(double, PageSleepUntil, (double due, int turn), {
    return await VelmoraPage.sleepUntil(due, turn !== 0);
});
// clang-format on

namespace {

// Frames that keep the game busy this long without a wait give the page a turn anyway.
constexpr double LONGEST_WITHOUT_TURN_MS = 50.0;

bool Started = false;
uint32_t Start = 0;      // the first reading
double StartedAt = 0.0;  // when it was taken, on the page's monotonic clock (performance.now())
double Now = 0.0;        // the game's clock, on the same clock
double LastTurn = 0.0;   // when the page last had its turn, on the same clock

void StartOnce() {
    if (Started) return;
    Started = true;
    Start = uint32_t(PageClockStart());
    StartedAt = Now = LastTurn = emscripten_get_now();
}

// Whole milliseconds of the game's clock since the first reading.
double Elapsed() {
    StartOnce();
    return std::floor(Now - StartedAt);
}

void SleepUntil(double due, bool turn) {
    const double woke = PageSleepUntil(due, turn ? 1 : 0);
    if (woke > Now) Now = woke;
    LastTurn = emscripten_get_now();
}

}  // namespace

uint32_t DevClockNow() {
    const double elapsed = Elapsed();  // first: it takes the first reading
    return Start + uint32_t(uint64_t(elapsed));
}

void DevClockWait(uint32_t ms) {
    // Until the reading has moved on by ms whole milliseconds: the frame is due at that instant.
    const double due = StartedAt + Elapsed() + double(ms);
    if (ms > 0 && PageDueNow(due) != 0) {
        Now = due;
    } else {
        SleepUntil(due, ms == 0);
    }
}

void WebYieldIfStarved() {
    if (emscripten_get_now() - LastTurn >= LONGEST_WITHOUT_TURN_MS) SleepUntil(Now, true);
}
