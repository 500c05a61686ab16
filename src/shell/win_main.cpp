// The program's spine: the window, start-up, the message loop and shutdown. WinMain is put together from
// pieces of our own (OpenMainWindow, StartSystem, MessageLoopStep, EndProgram), so that the tests, the
// benchmarks and the start-up probe can run the game exactly as it runs, a frame at a time.
#include "graphics/graphics.h"
#include "platform/window.h"
#include "shell/shell.h"

bool OpenMainWindow() { return WinCreate("Velmora", LOGICAL_WIDTH, LOGICAL_HEIGHT); }

bool StartSystem() {
    ResetFramePacer();
    if (!InitSystem()) {
        // Every step's failure text has already gone to DebugTrace; the teardowns skip what was never
        // made, so a start-up that stopped half-way is released cleanly.
        EndProgram();
        return false;
    }
    AppRunning = true;
    return true;
}

void EndProgram() {
    ReleaseSystem();
    WinDestroy();
}

LoopStep MessageLoopStep(WinMessage* msg) {
    if (WinPeekMessage(msg)) {
        if (msg->kind == MSG_QUIT) {
            return LOOP_QUIT;
        }
        WndProc(*msg);
        return LOOP_MESSAGE;
    }
    // Nothing waiting: while another application is in front the game stands still.
    if (!AppActive) {
        WinWaitMessage();
        return LOOP_MESSAGE;
    }
    return LOOP_IDLE;
}

int WinMain() {
    if (!OpenMainWindow() || !StartSystem()) {
        return 1;
    }
    WinMessage msg = {MSG_NONE, 0, 0};
    for (;;) {
        const LoopStep step = MessageLoopStep(&msg);
        if (step == LOOP_QUIT) {
            break;
        }
        if (step == LOOP_IDLE && !UpdateFrame()) {
            EndProgram();
            return 1;
        }
    }
    EndProgram();
    return msg.flag;
}
