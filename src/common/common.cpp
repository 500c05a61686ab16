/*
 * Keeps the stage, tries and random state as plain globals, and hands failure texts to the
 * platform layer.
 */
#include "common/common.h"

#include "platform/debug.h"
#include "platform/window.h"

int32_t StageNo = 0;
int32_t Lives = 0;
uint32_t RandState = 0;

void ResetCommonGlobals() {
    StageNo = 0;
    Lives = 0;
    RandState = 0;
}

void SeedRandom(uint32_t seed) { RandState = seed; }

int32_t Rand() {
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    RandState = RandState * 214013u + 2531011u;
    // Masking to 15 bits keeps the result non-negative, so callers' remainders can serve as
    // indexes; from state 0 the first draw is 38.
    return int32_t((RandState >> 16) & 32767u);
}

void DebugTrace(const char* text) {
    if (text != nullptr) {
        DebugOut(text);
    }
}

void ShowMemoryError() { WinMessageBox("メモリ不足！再起動してください！", "エラー", 0); }
