// The debug channel passes the layer on its way to the device, and notices for the player go straight
// to standard error.
#include <cstdio>

#include "platform/debug.h"
#include "platform/port/port.h"

void DebugOut(const char* text) { DevDebugOut(text != nullptr ? text : ""); }

void PortNotice(const std::string& text) {
    // One write, so lines from the sound thread and the game never interleave.
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
