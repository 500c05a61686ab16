// The application shell: the entry point, the window procedure, the message loop, the per-frame step
// with its pacer, start-up, shutdown, the settings file and the out-of-memory box.
#pragma once
#include <cstdint>
#include <span>
#include "platform/types.h"
#include "platform/window.h"

// Current scene: 0 title, 1 game. Written by the scenes when they are left.
extern int32_t SceneNo;
// True while the game is the active application.
extern bool AppActive;
// Set once start-up has succeeded; lets a paint message present.
extern bool AppRunning;
// While true, every frame sends entries 0..216 of WorkPalette to the display before presenting.
extern bool PaletteUpdate;
// Non-zero: the 320-wide display presents by copying instead of flipping. Decided at start-up.
extern int32_t NoFlip;
// The window's client area: the whole visible surface, since the window is the screen.
extern Rect ClientRect;
// The game scene is paused (Space toggles it in the game scene).
extern bool PauseFlag;

// The program: creates the window "Velmora", starts up, runs the message loop, shuts down. Answers the
// process's exit status: 0 after a normal close, non-zero when start-up or a frame failed.
int WinMain();

// The window procedure of the main window.
void WndProc(const WinMessage& msg);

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

// The out-of-memory message box, owned by the main window.
void ShowMemoryError();

// Start-up, once, after the window is shown. False at the first failing step.
bool InitSystem();

// Reads "Setting.ini": true and the value when the file gives one; *value is untouched otherwise.
bool LoadSetting(int32_t* value);
// The same reader on bytes already in memory.
bool ParseSetting(std::span<const uint8_t> bytes, int32_t* value);
