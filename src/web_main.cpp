// The page's program: the browser device's entry around WinMain's own steps, which it runs as WinMain
// does, a turn at a time, since the page's thread may not wait for the game.
#include "platform/entry.h"
#include "shell/shell.h"

namespace {

bool Start() { return OpenMainWindow() && StartSystem(); }

int Pass(WinMessage* msg) {
    switch (MessageLoopStep(msg)) {
    case LOOP_IDLE: return 1;
    case LOOP_QUIT: return -1;
    case LOOP_MESSAGE: break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return PageMain(argc, argv, WinMainSteps{Start, Pass, FrameWaitLeft, UpdateFrame, EndProgram});
}
