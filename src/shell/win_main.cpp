// The program's spine: the window, start-up, the message loop and shutdown.
#include "platform/window.h"
#include "shell/shell.h"

int WinMain() {
    if (!WinCreate("Velmora", 320, 240)) {
        return 1;
    }
    ResetFramePacer();
    if (!InitSystem()) {
        // Every step's failure text has already gone to DebugTrace; the teardowns skip what was never
        // made, so a start-up that stopped half-way is released cleanly.
        ReleaseSystem();
        WinDestroy();
        return 1;
    }
    AppRunning = true;

    WinMessage msg = {MSG_NONE, 0, 0};
    for (;;) {
        if (WinPeekMessage(&msg)) {
            if (msg.kind == MSG_QUIT) {
                break;
            }
            WndProc(msg);
            continue;
        }
        // Nothing waiting: while another application is in front the game stands still.
        if (!AppActive) {
            WinWaitMessage();
            continue;
        }
        if (!UpdateFrame()) {
            ReleaseSystem();
            WinDestroy();
            return 1;
        }
    }
    ReleaseSystem();
    WinDestroy();
    return msg.flag;
}
