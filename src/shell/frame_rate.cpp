// The frame pacer: a frame may begin no earlier than 1000 / fps ms after the previous one began. The
// next start is counted from when the wait ended, so a late frame is never caught up. Times are compared
// by their difference, so the wrap of the 32-bit millisecond clock neither stalls nor hurries the game.
#include "platform/clock.h"
#include "shell/shell.h"

namespace {

bool PacerStarted = false;
uint32_t NextFrameTime = 0;

// Signed distance from `from` to `to` on the wrapping clock.
int32_t ClockDiff(uint32_t to, uint32_t from) { return int32_t(to - from); }

}  // namespace

bool CheckFrameRate(uint32_t framesPerSecond) {
    const uint32_t now = ClockNow();
    if (!PacerStarted) {
        PacerStarted = true;
        NextFrameTime = now;
    }
    if (ClockDiff(now, NextFrameTime) < 0) {
        return false;
    }
    const uint32_t period = framesPerSecond == 0 ? 0 : 1000 / framesPerSecond;
    NextFrameTime = now + period;
    return true;
}

uint32_t FrameWaitLeft() {
    if (!PacerStarted) {
        return 0;
    }
    const int32_t left = ClockDiff(NextFrameTime, ClockNow());
    return left > 0 ? uint32_t(left) : 0;
}

void ResetFramePacer() {
    PacerStarted = false;
    NextFrameTime = 0;
}
