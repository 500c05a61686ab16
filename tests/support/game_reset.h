// The whole game back to program start: the memory device fresh and every folder's globals at their start
// values, through the resets that sit beside the globals' definitions. Releases nothing: a fixture
// releases what its test made first.
#pragma once
#include "platform/headless/headless.h"
#include "shell/shell.h"

inline void ResetGame() {
    HeadlessReset();
    ResetGameGlobals();
}
