// The flight recorder: every run of the game as the player plays it is kept, frame by frame, in
// user_data/last-run.replay, a replay script (script.h) of what the game was answered, so that the run
// can be replayed exactly, by velmora-replay or by velmora --replay. It records from the window's
// creation to its end, only where a user_data folder exists and only when the program's entry asked for
// it (the memory device's runs, the tests' and the replay tool's, are not recorded).
#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"

// The program's entry, before the game: this run is recorded (or not).
void RecorderEnable(bool on);

// The window's creation and end (the core tells the layer): a new file, and the rest written out.
void RecorderStart();
void RecorderStop();

// What the game was answered: the clock's first reading (the seed), the held keys it asked about
// (KeyIsDown's answers), the first joystick (JoyRead's), and the key-downs posted to it.
void RecorderClock(uint32_t now);
void RecorderKey(KeyCode key, bool down);
void RecorderJoystick(bool present, const JoyReading& reading);
void RecorderPress(KeyCode key);

// A frame ended (frames.cpp says when): its answers are counted.
void RecorderFrameEnd();
// Frames recorded so far.
uint64_t RecorderFrames();
// Writes out the run so far, up to the last frame ended, for a device that offers the run while it goes
// on (the browser's page shares it as a link or a download).
void RecorderWriteOut();
// A comment line (the F12 note: which file shows which frame).
void RecorderNote(const std::string& text);
