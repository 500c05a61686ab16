// The program's entry around the game. The game itself reads no command line and no environment and
// takes its files from the working directory; the entry is the port's own frame around it: it reads
// the command line, makes the folder that holds the game's data the working directory, and, when the
// game ends with a failure, tells the player in plain words what went wrong.
#pragma once

// main() of the game program, handing over the game's WinMain; answers the process's exit status
// (the game's, or 2 for a command line it does not understand). Implemented by the SDL device.
int PlatformMain(int argc, char** argv, int (*game)());
