// velmora-bench-startup: the game's start on the SDL device, through WinMain's own pieces (the window,
// start-up, the message loop), up to the moment its first frame has been presented. Prints that moment on
// the system's monotonic clock as "first_present_ns=N", so the program that started it can tell the time
// from its own start, with the moments main was entered, the window was made and start-up was done; then
// shuts down as the game does.
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "shell/shell.h"
#include "support/game_loop.h"

namespace {

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main() {
    const long long entered = MonotonicNs();
    if (chdir(VELMORA_GAME_DIR) != 0) {
        std::fprintf(stderr, "cannot enter the data folder %s\n", VELMORA_GAME_DIR);
        return 1;
    }
    if (!OpenMainWindow()) {
        return 1;
    }
    const long long windowMade = MonotonicNs();
    if (!StartSystem()) {
        return 1;
    }
    const long long initDone = MonotonicNs();

    // WinMain's loop up to its first frame and the next look at the queue that finds it empty: the first
    // look after the frame has shown it.
    const bool shown = velmora_test::RunLoop(1).end == velmora_test::LoopEnd::Frames;
    const long long presented = MonotonicNs();
    if (shown) {
        std::printf("main_ns=%lld\nwindow_ns=%lld\ninit_done_ns=%lld\nfirst_present_ns=%lld\n", entered, windowMade,
                    initDone, presented);
        std::fflush(stdout);
    }
    EndProgram();
    return shown ? 0 : 1;
}
