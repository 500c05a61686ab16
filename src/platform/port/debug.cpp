// The debug channel passes the layer on its way to the device; the last few texts are kept, so that a
// failure can show the trail that led to it. Notices for the player go straight to standard error.
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/debug.h"
#include "platform/port/port.h"
#include "platform/port/port_internal.h"

namespace {

// Enough to hold every text of a failed start-up and the few before it.
constexpr size_t TRAIL_LENGTH = 16;

std::mutex TrailLock;  // texts also come from the sound thread
std::deque<std::string> Trail;

}  // namespace

void DebugOut(const char* text) {
    const char* line = text != nullptr ? text : "";
    {
        std::lock_guard<std::mutex> hold(TrailLock);
        Trail.emplace_back(line);
        if (Trail.size() > TRAIL_LENGTH) {
            Trail.pop_front();
        }
    }
    DevDebugOut(line);
}

std::vector<std::string> DebugTrail() {
    std::lock_guard<std::mutex> hold(TrailLock);
    return std::vector<std::string>(Trail.begin(), Trail.end());
}

void DebugReset() {
    std::lock_guard<std::mutex> hold(TrailLock);
    Trail.clear();
}

void PortNotice(const std::string& text) {
    // One write, so lines from the sound thread and the game never interleave.
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
