// The game run as WinMain runs it, a few frames at a time: for tests, benchmarks and the start-up probe
// that must start the game, run N frames through the real message loop and stop, on whichever device
// they link. Everything goes through the shell's own pieces of WinMain (OpenMainWindow, StartSystem,
// MessageLoopStep, UpdateFrame, EndProgram), so there is no second copy of the loop to drift from the
// program's.
//
//   if (!StartProgram()) { ... }   // WinMain's start: the window, the pacer, InitSystem, AppRunning
//   RunLoop(0);                    // handle what start-up posted
//   RunLoop(100);                  // a hundred frames, each shown
//   EndProgram();                  // WinMain's end
#pragma once
#include "platform/window.h"
#include "shell/shell.h"

namespace velmora_test {

// WinMain's start, as one step: false when the window or a start-up step failed (then nothing is left
// open).
inline bool StartProgram() { return OpenMainWindow() && StartSystem(); }

// How a run of the loop ended.
enum class LoopEnd {
    Frames,  // the frames asked for ran, and the queue was empty after the last one
    Quit,    // the quit message came first: the program would end here (with its flag as the status)
    Failed,  // a frame failed: the program would end here with status 1
};

struct LoopRun {
    LoopEnd end = LoopEnd::Frames;
    int frames = 0;     // frames that ran (a failed one not counted)
    WinMessage last{};  // the last message taken (the quit message when end is Quit)
};

// Passes of WinMain's loop until `frames` frames have run through `frameStep` and the loop has then
// found the queue empty with the game active (so the last frame has been shown and every message it
// caused handled), or until the loop ends. Messages waiting at the call are handled before the first
// frame, as the loop would. `frameStep` is UpdateFrame, or something around it that measures it.
template <typename FrameStep>
LoopRun RunLoop(int frames, FrameStep frameStep) {
    LoopRun run;
    for (;;) {
        const LoopStep step = MessageLoopStep(&run.last);
        if (step == LOOP_QUIT) {
            run.end = LoopEnd::Quit;
            return run;
        }
        if (step != LOOP_IDLE) {
            continue;
        }
        if (run.frames >= frames) {
            return run;
        }
        if (!frameStep()) {
            run.end = LoopEnd::Failed;
            return run;
        }
        run.frames += 1;
    }
}

inline LoopRun RunLoop(int frames) { return RunLoop(frames, UpdateFrame); }

}  // namespace velmora_test
