// The program's entry around the game. The game itself reads no command line and no environment and
// takes its files from the working directory; the entry is the port's own frame around it: it reads
// the command line, makes the folder that holds the game's data the working directory, and, when the
// game ends with a failure, tells the player in plain words what went wrong.
#pragma once

// The game's spine, defined by the shell (src/shell/win_main.cpp): creates the window "Velmora", starts
// up, runs the message loop, shuts down. Answers the process's exit status: 0 after a normal close,
// non-zero when start-up or a frame failed. It is declared here, at the boundary, because the programs'
// entries call it: src/main.cpp hands it to PlatformMain, and the browser device's main calls it directly
// (the page's waits suspend the whole chain of calls, which a call through a pointer would break).
int WinMain();

// main() of the desktop program (src/main.cpp), handing over the game's WinMain; answers the process's
// exit status (the game's, or 2 for a command line it does not understand). Implemented by the SDL
// device (sdl_main.cpp) around the port layer's program piece (platform/port/program.h).
int PlatformMain(int argc, char** argv, int (*game)());
