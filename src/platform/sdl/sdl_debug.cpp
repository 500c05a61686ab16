// The debug channel. The game's own texts are for its developers: they are kept, the last few of them,
// so that a failure can show the trail that led to it, and they reach standard error as they come only
// when VELMORA_DEBUG=1 asks for it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>
#include "platform/port/port.h"
#include "platform/sdl/sdl_device.h"

namespace {

// Enough to hold every text of a failed start-up and the few before it.
constexpr size_t TRAIL_LENGTH = 16;

std::mutex TrailLock;  // texts also come from the sound thread
std::deque<std::string> Trail;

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
    std::string line = text;
    {
        std::lock_guard<std::mutex> hold(TrailLock);
        Trail.push_back(line);
        if (Trail.size() > TRAIL_LENGTH) {
            Trail.pop_front();
        }
    }
    if (SdlDebugEcho()) {
        WriteLine(std::move(line));
    }
}

std::vector<std::string> SdlDebugTrail() {
    std::lock_guard<std::mutex> hold(TrailLock);
    return std::vector<std::string>(Trail.begin(), Trail.end());
}
