// The debug channel. The game's own texts are for its developers: they reach standard error as they come
// only when VELMORA_DEBUG=1 asks for it (the layer keeps the last few for a failure's report).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"

namespace {

// One write, so lines from the sound thread and the game never interleave.
void WriteLine(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool SdlDebugEcho() {
    static const bool echo = [] {
        const char* value = std::getenv("VELMORA_DEBUG");
        return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
    }();
    return echo;
}

void DevDebugOut(const char* text) {
    if (SdlDebugEcho()) {
        WriteLine(text);
    }
}
