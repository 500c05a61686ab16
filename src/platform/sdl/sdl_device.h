// What the parts of the SDL device share among themselves. Only src/platform/sdl/ includes this.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/input.h"
#include "platform/types.h"
#include "platform/window.h"

// SDL's lifetime. Each user (the window, the game controllers, the sound device) takes the subsystems it
// needs; SDL shuts down when the last user lets go. When SdlAcquire fails, SDL_GetError says why.
bool SdlAcquire(uint32_t subsystems);
void SdlRelease(uint32_t subsystems);

// For its lifetime, standard error goes nowhere (unless VELMORA_DEBUG asks for everything): around the
// start of SDL's subsystems and the opening of the sound output, where system libraries that find no
// display or no sound card print their own complaints. Only on the main thread, where no other thread
// of ours writes to standard error.
class SdlQuietErrors {
public:
    SdlQuietErrors();
    ~SdlQuietErrors();
    SdlQuietErrors(const SdlQuietErrors&) = delete;
    SdlQuietErrors& operator=(const SdlQuietErrors&) = delete;

private:
    int saved_ = -1;  // the real standard error while it is quiet
};

// The debug channel (sdl_debug.cpp). Whether VELMORA_DEBUG asks for every debug text on standard error
// as it comes; the last few texts, oldest first, for the report of a failure; and a one-line notice
// that always reaches the player's standard error (the sound output, when there is none).
bool SdlDebugEcho();
std::vector<std::string> SdlDebugTrail();
void SdlNotice(const std::string& text);

// The one game window; nullptr while there is none.
extern SDL_Window* SdlMainWindow;

// The display's renderer and frame texture, dropped before the window goes.
void SdlDisplayDestroy();
// Shows the last presented frame again, fitted to the window's present size (after a resize or an
// exposure). Does nothing before the first frame.
void SdlRedraw();
// Alt+Enter and F11: full screen on the desktop <-> a window of a whole multiple of 320x240.
void SdlToggleFullscreen();
// Whether the window is in full screen now; false while there is no window.
bool SdlFullscreen();

// Which key carries a key's meaning in the player's keyboard layout: SDL_GetScancodeFromKey, or a
// test's stand-in for another layout.
using SdlLayoutLookup = SDL_Scancode(SDLCALL*)(SDL_Keycode);
// The key that is the game's key: Z and X by the letter the layout puts on it (on a German keyboard the
// key labelled Z sits where others have Y), a layout without that letter by the usual place; the arrows,
// Space and Escape, the same on every layout, by position. SDL_SCANCODE_UNKNOWN for KEY_OTHER.
SDL_Scancode SdlScancodeFor(KeyCode key, SdlLayoutLookup lookup = SDL_GetScancodeFromKey);
// The game's name for a key, as SdlScancodeFor places them; KEY_OTHER for every other key.
KeyCode SdlKeyCode(SDL_Scancode scancode, SdlLayoutLookup lookup = SDL_GetScancodeFromKey);

// Game controllers and joysticks: opening and closing them as they come and go.
void SdlInputEvent(const SDL_Event& event);
void SdlInputCloseAll();

// The 4:3 area of an output of the given size where the logical screen is shown, bars around it.
SDL_Rect SdlFitRect(int outputWidth, int outputHeight);

// The system's monotonic clock in nanoseconds, which the game's millisecond clock counts and its wait
// sleeps on; and the moment the frame pacer's last ClockWait returned (the pacing benchmark times the
// real game's frame starts by it).
int64_t SdlMonotonicNs();
int64_t SdlClockLastWakeNs();

// The sample rate the open audio device plays at; 0 while it is closed.
int SdlAudioRate();

// The audio thread's timing since the device opened, for the latency and underrun measurements.
struct SdlAudioTiming {
    static constexpr int kKept = 8;
    int rate = 0;                // frames a second
    int bufferFrames = 0;        // frames the mixer fills at a time
    uint64_t fills = 0;          // buffers filled so far
    int64_t fillStartNs = 0;     // when the latest fill began (SdlMonotonicNs)
    int64_t fillEndNs[kKept]{};  // when fill number n ended, at [n % kKept], for the last kKept fills
    int64_t longestGapNs = 0;    // the longest time from one fill's start to the next one's
    uint64_t lateFills = 0;      // fills that began more than two buffers' time after the one before
};
SdlAudioTiming SdlAudioTimings();

// The last presented picture as the logical screen (a doubled 640x480 picture is halved to 320x240):
// its palette indices, row after row, its size and its palette. False before the first present.
bool SdlShownPicture(std::vector<uint8_t>* pixels, int* width, int* height, PalEntry palette[256]);

// F12: saves the shown picture as user_data/screenshots/velmora-YYYYMMDD-HHMMSS[-N].png, never over
// another file; where the working folder has no user_data/, in screenshots/ instead (user_data/ is never
// made). True and the file's path when it was written, which the debug channel is told; otherwise false,
// with the reason on the debug channel.
bool SdlSaveScreenshot(std::string* savedPath);

// The flight recorder (user_data/last-run.replay, a velmora-replay script). It runs from the window's
// creation to its end, and only where a user_data folder exists (the game's data folder).
void SdlRecordStart();                                            // DevWindowCreate: a new file
void SdlRecordStop();                                             // DevWindowDestroy: the rest written out
void SdlRecordClock(uint32_t now);                                // ClockNow: the first reading is the seed
void SdlRecordKey(KeyCode key, bool down);                        // KeyIsDown's answer
void SdlRecordJoystick(bool present, const JoyReading& reading);  // JoyRead's answer for the first joystick
void SdlRecordPress(KeyCode key);                                 // a key-down posted to the game
void SdlRecordPaint();                                            // a repaint request posted to the game
void SdlRecordFrameEnd();                                         // DevPresent of a new picture
uint64_t SdlRecordFrames();                                       // frames recorded so far
void SdlRecordNote(const std::string& text);                      // a comment line

// velmora --replay FILE (sdl_playback.cpp): the game plays a recording instead of the player's keys, in
// a copy of its data folder. PlatformMain reads the script before it looks for the data (false with
// the reason when the file is not a script), enters the copy once it has found the data (false with a
// plain line when no copy can be made), and ends the playback after the game: the copy is removed and
// the exit status and a plain line (in *problem) tell a run that left the recording.
bool SdlPlaybackLoad(const char* path, std::string* problem);
bool SdlPlaybackBegin(std::string* problem);
int SdlPlaybackEnd(int status, std::string* problem);
bool SdlPlaying();                                     // between Begin and End
uint32_t SdlPlaybackClock(uint32_t now);               // ClockNow: the reading the game gets
bool SdlPlaybackKey(KeyCode key);                      // KeyIsDown while playing
bool SdlPlaybackJoystick(int index, JoyReading* out);  // JoyRead while playing
bool SdlPlaybackTakesKey(KeyCode key, bool repeat);    // a key-down from the keyboard: true when the
                                                       // playback takes it away from the game
bool SdlPlaybackActive(bool focused);                  // focus changes: whether the game may run
void SdlPlaybackFrameEnd();                            // SdlRecordFrameEnd: a picture was shown
