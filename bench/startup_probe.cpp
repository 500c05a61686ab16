// velmora-bench-startup: the game's start on the SDL device, as WinMain runs it (window, InitSystem, the
// message loop), up to the moment its first frame has been presented. Prints that moment on the system's
// monotonic clock as "first_present_ns=N", so the program that started it can tell the time from its
// own start, with the moments main was entered, the window was made and InitSystem was done; then shuts
// down as the game does.
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/window.h"
#include "shell/shell.h"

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
    if (!WinCreate("Velmora", 320, 240)) {
        return 1;
    }
    const long long windowMade = MonotonicNs();
    ResetFramePacer();
    if (!InitSystem()) {
        ReleaseSystem();
        WinDestroy();
        return 1;
    }
    AppRunning = true;
    const long long initDone = MonotonicNs();

    // WinMain's loop; the look at the queue after the first frame step is where that frame is shown.
    WinMessage msg{};
    bool stepped = false;
    bool shown = false;
    while (!shown) {
        const bool got = WinPeekMessage(&msg);
        if (stepped) {
            shown = true;
            break;
        }
        if (got) {
            if (msg.kind == MSG_QUIT) {
                break;
            }
            WndProc(msg);
            continue;
        }
        if (!AppActive) {
            WinWaitMessage();
            continue;
        }
        if (!UpdateFrame()) {
            break;
        }
        stepped = true;
    }
    const long long presented = MonotonicNs();
    if (shown) {
        std::printf("main_ns=%lld\nwindow_ns=%lld\ninit_done_ns=%lld\nfirst_present_ns=%lld\n", entered, windowMade,
                    initDone, presented);
        std::fflush(stdout);
    }
    ReleaseSystem();
    WinDestroy();
    return shown ? 0 : 1;
}
