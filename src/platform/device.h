// What the platform core calls below itself: the device's functions (Dev*, implemented by each of
// src/platform/sdl, web and headless) and the port layer's (Port*, src/platform/port/), which stands
// between the core and the device for everything the port adds. The game never includes this header.
//
// The port layer implements, directly, the whole of clock.h and input.h and DebugOut; a device
// implements WinMessageBox and WinShowCursor, and what the layer needs of it (platform/port/port.h).
#pragma once
#include <cstdint>
#include "platform/types.h"

// Points where the memory device can make an operation fail on purpose. The real device never fails them
// on purpose (real failures are answered where they happen).
enum FaultPoint : int32_t {
    FAULT_WINDOW = 0,       // WinCreate
    FAULT_DISP_CREATE,      // DispCreate
    FAULT_DISP_EXCLUSIVE,   // DispSetExclusive
    FAULT_DISP_PRIMARY,     // DispCreatePrimary
    FAULT_DISP_BACKBUFFER,  // DispGetBackBuffer
    FAULT_DISP_PALETTE,     // DispCreatePalette
    FAULT_DISP_ATTACH,      // DispAttachPalette
    FAULT_SURFACE_VIDEO,    // DispCreateSurface in video memory (video memory full)
    FAULT_SURFACE_SYSTEM,   // DispCreateSurface in system memory
    FAULT_COLORKEY,         // DispSetColorKey
    FAULT_LOCK,             // DispLock
    FAULT_FILE_READ,        // FileReadAll (and so every reader of a data file)
    FAULT_FILE_WRITE,       // FileWriteReplace, before the temporary file exists
    FAULT_FILE_RENAME,      // FileWriteReplace, after the temporary file was written
    FAULT_SND_CREATE,       // SndCreateDevice
    FAULT_SND_COOPERATIVE,  // SndSetCooperative
    FAULT_SND_PRIMARY,      // SndCreatePrimary
    FAULT_SND_BUFFER,       // SndCreateBuffer
    FAULT_SND_DUPLICATE,    // SndDuplicate
    FAULT_SND_LOCK,         // SndLock
    FAULT_MEM_ALLOC,        // MemAlloc
    FAULT_COUNT
};

// Answers true when the operation at `point` must fail this time. Called once per attempt.
bool DevFault(FaultPoint point);

// Display. DevDisplayMode answers whether the device offers the mode.
bool DevDisplayOpen();
bool DevDisplayMode(int width, int height, int bitsPerPixel);
bool DevRefreshRate(uint32_t* hz);
void DevDisplayClose();

// Window and events. DevPumpEvents turns the device's pending events into messages with WinPostMessage;
// with wait it first blocks until at least one event is there.
bool DevWindowCreate(const char* title, int width, int height);
void DevWindowDestroy();
// Shows a new title for the window made by DevWindowCreate (called only while it exists).
void DevWindowSetTitle(const char* title);
void DevPumpEvents(bool wait);

// Files. FileWriteReplace calls this once it has replaced the file at `path` (a host path, as
// FileHostPath gives it) completely: the new content is in place under its own name and no temporary
// file is left; the port layer calls it for its own files (UserDataWrite), and the flight recorder each
// time it has written its file out. A device that keeps
// the player's files somewhere else as well (the browser's store) writes them back from here; the
// others do nothing.
void DevFileReplaced(const char* path);

// Sound output. The device pulls mixed sound with MixerRender (below) from its own audio thread and
// brackets every change the game makes to the mixer's state with DevAudioLock/DevAudioUnlock.
bool DevAudioOpen();
void DevAudioClose();
void DevAudioLock();
void DevAudioUnlock();

// ---- Answered by the port layer ----

// Shows the visible surface: `pixels` are its palette indices, `palette` the display palette. Called from
// WinPeekMessage when the visible surface was written (newFrame true: a flip or a copy onto it) or only
// the palette changed (newFrame false) since the last call.
void PortPresent(const uint8_t* pixels, int width, int height, int pitch, const PalEntry palette[256], bool newFrame);
// The window is about to be made with its first title (WinCreate, before DevWindowCreate), was made
// (once DevWindowCreate succeeded) and is about to go (WinDestroy, before DevWindowDestroy); the
// display was closed (after DevDisplayClose).
void PortWindowOpening(const char* title);
void PortWindowOpened();
void PortWindowClosing();
void PortDisplayClosed();
// The game gave the window a new title (WinSetTitle): its way of saying that it is paused.
void PortWindowTitled(const char* title);

// Provided by the platform core for the devices: mixes every playing buffer into `frames` stereo
// frames of signed 16-bit samples at `rate` samples per second.
void MixerRender(int16_t* out, int frames, int rate);
// Whether no buffer plays, so that MixerRender would give only silence (and change nothing). The
// browser device asks, between the game's frames, to send its output nothing while that lasts.
bool MixerSilent();
