// What the files of the port layer share among themselves. Only src/platform/port/ includes this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/port/port.h"
#include "platform/port/screen_hash.h"
#include "platform/types.h"

// ---- frames.cpp: where a frame of the game ends --------------------------------------------------------
// A frame ends when a new picture is shown, except a picture shown only to repaint an uncovered window
// (the game read no input for it, and a replay never gets such a request).
void FramesAsked();        // KeyIsDown or JoyRead was asked in this frame
void FramesPaintPosted();  // a repaint request went to the game
void FramesShown();        // a new picture is about to be shown: the frame before it ends
void FramesReset();

// ---- activity.cpp: whether the game may run --------------------------------------------------------
// The game runs while its window has the keyboard, the playback is not paused and no port screen is
// open. Each change tells the game with an MSG_ACTIVATEAPP whose flag says whether it may run now.
void ActivityFocus(bool focused);
void ActivityPause(bool paused);
void ActivityScreen(bool open);
void ActivityReset();

// ---- shown.cpp: the last shown frame, as the game drew it -------------------------------------------
// Keeps a shown surface and its palette; newFrame counts it.
void ShownKeep(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame);
// Whether the frame kept is on a display now (false before the first present and after the display
// closed); the screenshot, the recorder and the playback take only such a picture.
bool ShownOnDisplay();
void ShownDisplayClosed();
// The 320x240 logical screen of the frame on the display and its palette; false when there is none.
bool ShownScreen(uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT], PalEntry palette[256]);
void ShownReset();

// ---- picture.cpp: the step between the game's picture and the device ----------------------------------
// The overlay step: while one is set, every picture handed to the device is a copy of the game's,
// drawn over by it (a port screen). The game's 8-bit frame, the screenshots and the replays never see it.
using PictureOverlay = void (*)(uint32_t* pixels, int width, int height, const PortPixelFormat& format, void* context);
void PictureSetOverlay(PictureOverlay overlay, void* context);
// The brightness (0 off, 1, 2): a lift of the dark tones of what the device shows, from the next picture
// on (the caller shows the picture again). The game's frame, the screenshots and the replays keep their
// colours.
void PictureSetLift(int level);
// A colour channel's value as the brightness in use shows it.
uint8_t PictureLiftOf(uint8_t value);
// The display closed: nothing is shown any more (PortRedraw shows black until the next frame).
void PictureForget();
void PictureReset();

// ---- input.cpp: what the game reads and the key-downs it gets -------------------------------------
// The key taker: while one is set, every key-down goes to it first (InputOffer: true when it took the
// key) and none reaches the game (its held keys read as up); a key it does not take may still be one of
// the layer's own (F10, F11, F12).
using InputKeyTaker = bool (*)(RawKey key, bool repeat, void* context);
void InputSetKeyTaker(InputKeyTaker taker, void* context);
bool InputOffer(RawKey key, bool repeat);
bool InputTaking();
// A key-down for the game (a bound key, the pad's pause button, the options screen's Quit): the
// playback may take it, the flight recorder notes it, and it goes to the window's queue.
void InputGameKey(KeyCode key, bool repeat);
void InputReset();

// ---- options_screen.cpp: the options screen -------------------------------------------------------------
// F1, the pad's options button, the browser's touch button: opened over the game, or closed.
void OptionsScreenToggle();
bool OptionsScreenShown();
// The pad's buttons pressed just now (PAD_* bits, the stick past half way as the d-pad), while it is open.
void OptionsScreenPad(uint32_t pressed);
// At the end of every key-down and pad press (keys.cpp): the files the screen's changes ask for are
// written (the options, Setting.ini), here on a direct path from the pump, which a write in the browser
// needs (options.h).
void OptionsScreenKeep();
void OptionsScreenReset();

// ---- keys.cpp: what each key-down and pad press means --------------------------------------------------
void KeysReset();

// ---- screens.cpp --------------------------------------------------------------------------------------
void ScreensReset();

// ---- pause_sign.cpp: the PAUSED plate -------------------------------------------------------------------
// The window's first title, as it is made, and each title the game gives it after: any other than the
// first says that the game is paused, and the sign shows until the first title comes back.
void PauseSignWindowOpening(const char* title);
void PauseSignTitled(const char* title);
void PauseSignReset();

// ---- debug.cpp: the last few debug texts, oldest first, for the report of a failure -------------------
std::vector<std::string> DebugTrail();
void DebugReset();

// ---- user_data.cpp -----------------------------------------------------------------------------------
// Whether the working folder has user_data/: the port writes its files (the flight recorder's, the
// scaling choice, the screenshots) only where the game keeps its record, and never makes that folder.
bool UserDataExists();
// The one way the port writes a file of its own whole (user_data/scaling.txt; the options): as
// user_data/NAME, only where user_data/ exists, as the record is written (a new file beside it put in
// its place, never through a link, never over a file the player may not write: host.h's
// HostSafeWriteFile), then handed to a device that keeps the player's files elsewhere too (the
// browser's store). False with *why when it could not be written; whatever stood there is kept then.
bool UserDataWrite(const std::string& name, const std::string& bytes, std::string* why);
// The local date and time in strftime's `format` (the screenshots' names, the recorder's first line);
// `unknown` where the system cannot say.
std::string LocalTimeText(const char* format, const char* unknown);
