// The application shell: the entry point, the window procedure, the message loop, the per-frame step
// with its pacer, start-up, shutdown, the settings file and the out-of-memory box.
#pragma once
#include <cstdint>
#include <span>
#include "platform/entry.h"
#include "platform/types.h"
#include "platform/window.h"

// True while the game is the active application.
extern bool AppActive;
// Set once start-up has succeeded; lets a paint message present.
extern bool AppRunning;
// The window's client area: the whole visible surface, since the window is the screen.
extern Rect ClientRect;

// WinMain, the program's spine (win_main.cpp), is declared in platform/entry.h: the programs' entries
// call it.

// The window procedure of the main window.
void WndProc(const WinMessage& msg);

// ---- WinMain in pieces (our own): WinMain is OpenMainWindow and StartSystem, then MessageLoopStep over
// and over with UpdateFrame whenever it answers LOOP_IDLE, then EndProgram. The tests' harness
// (tests/support/game_loop.h), the benchmarks and the start-up probe run the game through the same
// pieces, so they run it exactly as the program does.

// WinMain's first step: the window "Velmora" with a 320x240 client area. False when it cannot be made
// (nothing else was made).
bool OpenMainWindow();
// WinMain's start-up once the window is there: a fresh frame pacer, InitSystem, then AppRunning. False
// when a step failed; what was made is then released again and the window closed (EndProgram).
bool StartSystem();
// WinMain's end: ReleaseSystem, then the window.
void EndProgram();

// What one pass of the message loop did.
enum LoopStep {
    LOOP_MESSAGE,  // handed a message to WndProc, or waited for one while the game was not active
    LOOP_IDLE,     // nothing waiting and the game active: time for a frame (UpdateFrame)
    LOOP_QUIT,     // took the quit message, left in *msg (its flag is the exit status): the loop ends
};
// One pass of the message loop, up to the frame: takes the next waiting message and hands it to
// WndProc; with none waiting, while another application is in front, waits for one. Each look at the
// queue also shows what the last frame drew.
LoopStep MessageLoopStep(WinMessage* msg);

// One frame: pace, restore lost surfaces, read the pad, run the scene, upload the palette, present.
// False ends the program.
bool UpdateFrame();

// True when a new frame may begin now (at most one every 1000 / fps ms, counted from when the last
// frame began; a late frame is not caught up).
bool CheckFrameRate(uint32_t framesPerSecond);
// Milliseconds until CheckFrameRate will next answer true (0 when it would now).
uint32_t FrameWaitLeft();
// Forgets the pacer's state, so the next CheckFrameRate starts afresh (a program start).
void ResetFramePacer();

// Shutdown: clock resolution, sound, display; safe after a start-up that stopped half-way.
void ReleaseSystem();

// Start-up, once, after the window is shown. False at the first failing step.
bool InitSystem();

// Reads "Setting.ini": true and the value when the file gives one; *value is untouched otherwise.
bool LoadSetting(int32_t* value);
// The same reader on bytes already in memory.
bool ParseSetting(std::span<const uint8_t> bytes, int32_t* value);

// Puts every global of this folder (the frame pacer too) back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetShellGlobals();
// Every folder's reset, lowest layer first: the whole game as at program start (releasing nothing).
void ResetGameGlobals();
