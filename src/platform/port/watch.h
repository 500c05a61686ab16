// velmora --replay FILE (watch.cpp): a recording played in the real window, on a copy of the data folder,
// for the program's entry (program.cpp).
#pragma once
#include <string>

// Reads the recording before the data is looked for: false with the reason when the file is not a
// script, holds no frames, or is damaged (its noted pictures cannot all be checked: script.h's
// ScriptOrderChecks).
bool WatchLoad(const char* path, std::string* problem);
// In the data folder: makes the copy, enters it and starts the playback there; false with a plain line
// when no copy can be made (nothing is left behind then). Copies left by watchers that crashed are
// removed first.
bool WatchBegin(std::string* problem);
// After the game: the copy is removed, and the exit status and a plain line (in *problem) tell a run
// that left the recording.
int WatchEnd(int status, std::string* problem);
// The program cannot go on (its display is gone, PortAbandon): the copy is removed at once.
void WatchAbandon();
