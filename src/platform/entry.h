// The program's entry around the game. The game itself reads no command line and no environment and
// takes its files from the working directory; the entry is the port's own frame around it: it reads
// the command line, makes the folder that holds the game's data the working directory, and, when the
// game ends with a failure, tells the player in plain words what went wrong.
#pragma once
#include <cstdint>

struct WinMessage;  // platform/window.h

// The game's spine, defined by the shell (src/shell/win_main.cpp): creates the window "Velmora", starts
// up, runs the message loop, shuts down. Answers the process's exit status: 0 after a normal close,
// non-zero when start-up or a frame failed. It is declared here, at the boundary, because the programs'
// entries call it: src/main.cpp hands it to PlatformMain.
int WinMain();

// WinMain in steps, for a device whose thread may not wait for the game (the browser's): the page's
// program (src/web_main.cpp) hands over WinMain's own pieces (shell/shell.h), and the device runs them as
// WinMain does: `start`, then `pass` after `pass`, with a `frame` whenever a pass finds nothing waiting
// (begun only once `frameWaitLeft` answers 0), until a pass takes the quit message or a frame fails;
// then `end`. Between them it returns to the browser whenever the game must wait.
struct WinMainSteps {
    bool (*start)();  // OpenMainWindow, then StartSystem: false when either failed
    // One pass of the message loop (MessageLoopStep): 1 when nothing was waiting (time for a frame), 0
    // when it handed on a message or waited for one, -1 when it took the quit message into *msg (its flag
    // is the exit status).
    int (*pass)(WinMessage* msg);
    uint32_t (*frameWaitLeft)();  // FrameWaitLeft
    bool (*frame)();              // UpdateFrame: false ends the game (exit status 1)
    void (*end)();                // EndProgram
};

// main() of the page's program (src/web_main.cpp), handing over WinMain's steps. Implemented by the
// browser device (web_main.cpp) around the port layer's program piece; main returns once the game's loop
// has started, and the page hears how it ended.
int PageMain(int argc, char** argv, const WinMainSteps& steps);

// main() of the desktop program (src/main.cpp), handing over the game's WinMain; answers the process's
// exit status (the game's, or 2 for a command line it does not understand). Implemented by the SDL
// device (sdl_main.cpp) around the port layer's program piece (platform/port/program.h).
int PlatformMain(int argc, char** argv, int (*game)());
