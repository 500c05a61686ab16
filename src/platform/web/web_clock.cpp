// The millisecond clock, paced by the display.
//
// The page's thread wakes once per screen refresh (requestAnimationFrame) and runs the game's loop
// (web_main.cpp) until it must wait. The game keeps its own rule, one frame per 11 ms of its clock, so
// a refresh runs the frames that have come due by its time (none, one or a few) and the page paints the
// newest picture once. The clock the game reads is therefore the game's own: it stands still while a
// frame runs and moves on when a wait ends, to the instant the frame was due (a refresh is a few
// milliseconds late by nature, and the game must not slow down for it) or, when the refresh came too
// late for that (a long pause of the page, a tab brought back), to the refresh's time: as on the
// desktop, a late frame is not caught up, so there is no burst of frames after a stall. After the idle
// loop's wait for events the clock has not moved either: the pacer's next wait then lasts until the
// next refresh, which sets it right. Between waits the loop has returned to the browser, which handles
// input and sound.
#include <emscripten/emscripten.h>

#include <algorithm>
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
// The loop returns to the page, to be run again at the first refresh at or after `due` (turn: the
// next refresh in any case, even when the time has come already), on the page's monotonic clock.
EM_JS(void, PageWaitForRefresh, (double due, int turn), { VelmoraPage.waitForRefresh(due, turn !== 0); });
// clang-format on

namespace {

// A frame due this long before the refresh that finds it is late: it runs at the refresh's time and is
// not caught up, so a stall is followed by one frame, not a burst. Below it, the game keeps its speed
// on displays refreshing as seldom as 20 times a second.
constexpr double MOST_BEHIND_MS = 50.0;
// Frames that keep the game busy this long without a wait give the page a turn anyway. The time is
// looked at only every so many passes of the message loop, since each look is a call out to the page;
// a refresh's own turn takes two or three passes.
constexpr double LONGEST_WITHOUT_TURN_MS = 50.0;
constexpr uint32_t PASSES_BETWEEN_LOOKS = 16;

bool Started = false;
uint32_t Start = 0;      // the first reading
double StartedAt = 0.0;  // when it was taken, on the page's monotonic clock (performance.now())
double Now = 0.0;        // the game's clock, on the same clock
double LastTurn = 0.0;   // when the page last had its turn, on the same clock
uint32_t PassesSinceLook = 0;

// The refresh whose frames run now (its time), or none (below 0: the loop runs for an event, or at
// the start).
double RefreshAt = -1.0;
// What the loop waits for once it has returned to the page.
double WaitDue = 0.0;
bool WaitTurn = false;
bool TurnAsked = false;  // the page is owed a turn: the loop returns at its next step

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

void WaitForRefresh(double due, bool turn) {
    WaitDue = due;
    WaitTurn = turn;
    RefreshAt = -1.0;
    PageWaitForRefresh(due, turn ? 1 : 0);
}

}  // namespace

uint32_t DevClockNow() {
    const double elapsed = Elapsed();  // first: it takes the first reading
    return Start + uint32_t(uint64_t(elapsed));
}

void DevClockWait(uint32_t ms) {
    // The loop begins a frame only once it is due (WebFrameDue), so no wait is left by the time the
    // pacer asks for one: the clock is at the instant the frame was due.
    const double due = StartedAt + Elapsed() + double(ms);
    Now = std::max(Now, due);
}

bool WebFrameDue(uint32_t ms) {
    if (ms == 0) return true;
    // Until the reading has moved on by ms whole milliseconds: the frame is due at that instant.
    const double due = StartedAt + Elapsed() + double(ms);
    if (RefreshAt >= 0.0 && due <= RefreshAt) {
        Now = due;
        return true;
    }
    WaitForRefresh(due, false);
    return false;
}

void WebClockRefresh(double time) {
    const double woke = time - WaitDue > MOST_BEHIND_MS || WaitTurn ? std::max(time, WaitDue) : WaitDue;
    Now = std::max(Now, woke);
    RefreshAt = time;
    LastTurn = time;
    TurnAsked = false;
}

void WebClockEventsAwaited() {
    RefreshAt = -1.0;
    // The first pump after the wait looks at the time: after a long one the page is owed its turn
    // before the game goes on, and its refresh sets the clock right.
    PassesSinceLook = PASSES_BETWEEN_LOOKS - 1;
}

void WebYieldIfStarved() {
    if (++PassesSinceLook < PASSES_BETWEEN_LOOKS) return;
    PassesSinceLook = 0;
    if (emscripten_get_now() - LastTurn >= LONGEST_WITHOUT_TURN_MS) TurnAsked = true;
}

bool WebTurnOwed() {
    if (!TurnAsked) return false;
    TurnAsked = false;
    WaitForRefresh(Now, true);
    return true;
}
