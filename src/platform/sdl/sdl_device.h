// What the parts of the SDL device share among themselves. Only src/platform/sdl/ includes this.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/port/port.h"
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

// The debug channel (sdl_debug.cpp): whether VELMORA_DEBUG asks for every debug text on standard error
// as it comes.
bool SdlDebugEcho();

// The one game window; nullptr while there is none.
extern SDL_Window* SdlMainWindow;

// The display's renderer and frame texture, dropped before the window goes.
void SdlDisplayDestroy();
// Alt+Enter and F11 (DevToggleFullscreen): full screen on the desktop <-> a window of a whole multiple
// of 320x240.
void SdlToggleFullscreen();
// Whether the window is in full screen now; false while there is no window.
bool SdlFullscreen();

// Which key carries a key's meaning in the player's keyboard layout: SDL_GetScancodeFromKey, or a
// test's stand-in for another layout.
using SdlLayoutLookup = SDL_Scancode(SDLCALL*)(SDL_Keycode);
// The key that is the raw key: letters by the letter the layout puts on it (on a German keyboard the
// key labelled Z sits where others have Y), a layout without that letter by the usual place; every other
// key, the same on every layout, by position. SDL_SCANCODE_UNKNOWN for RAW_NONE.
SDL_Scancode SdlScancodeFor(RawKey key, SdlLayoutLookup lookup = SDL_GetScancodeFromKey);
// The raw key a key is, as SdlScancodeFor places them (both Enter keys are RAW_ENTER); RAW_NONE for a
// key the layer has no name for.
RawKey SdlRawKey(SDL_Scancode scancode, SdlLayoutLookup lookup = SDL_GetScancodeFromKey);

// Game controllers and joysticks: opening and closing them as they come and go.
void SdlInputEvent(const SDL_Event& event);
void SdlInputCloseAll();

// The system's monotonic clock in nanoseconds, which the game's millisecond clock counts and its wait
// sleeps on; and the moment the frame pacer's last ClockWait returned (the pacing benchmark times the
// real game's frame starts by it).
int64_t SdlMonotonicNs();
int64_t SdlClockLastWakeNs();

// The sample rate the open audio device plays at; 0 while it is closed.
int SdlAudioRate();

// The audio thread's timing since the device opened, for the latency and underrun measurements.
struct SdlAudioTiming {
    static constexpr int KEPT = 8;
    int rate = 0;               // frames a second
    int bufferFrames = 0;       // frames the mixer fills at a time
    uint64_t fills = 0;         // buffers filled so far
    int64_t fillStartNs = 0;    // when the latest fill began (SdlMonotonicNs)
    int64_t fillEndNs[KEPT]{};  // when fill number n ended, at [n % KEPT], for the last KEPT fills
    int64_t longestGapNs = 0;   // the longest time from one fill's start to the next one's
    uint64_t lateFills = 0;     // fills that began more than two buffers' time after the one before
};
SdlAudioTiming SdlAudioTimings();
