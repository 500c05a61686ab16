// The debug channel: each text becomes one line on standard error.
#include <cstdio>
#include <string>
#include "platform/debug.h"

void DebugOut(const char* text) {
    std::string line = text != nullptr ? text : "";
    line += '\n';
    // One write, so lines from the sound thread and the game never interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
