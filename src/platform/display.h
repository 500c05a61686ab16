// The display: what the game does with its full-screen 8-bit display. One display object with two modes
// (320x240x8 and 640x480x8), a primary surface with a chain of back buffers, off-screen 8-bit surfaces,
// one 256-entry palette, and copies between surfaces that move palette indices unchanged.
//
// Copies and fills never clip for the caller: a rectangle that is empty, inverted or not wholly inside
// its surface makes the call fail and draw nothing. Every object is released by its holder; releasing the
// display object answers how many surfaces and palettes made from it are still alive.
#pragma once
#include <cstdint>
#include "platform/types.h"

struct DispDevice;
struct DispSurface;
struct DispPalette;

// What a lock hands out: the pixel address, the bytes from one row to the next, and the size.
struct DispLockInfo {
    uint8_t* pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
};

// DDInit, in order. Each answers nullptr/false on failure.
DispDevice* DispCreate();                // the display object
bool DispSetExclusive(DispDevice* dev);  // exclusive full screen for the window
bool DispSetMode(DispDevice* dev, int width, int height, int bitsPerPixel);
DispSurface* DispCreatePrimary(DispDevice* dev, int backBuffers);  // the visible surface and its chain
DispSurface* DispGetBackBuffer(DispSurface* primary);              // the surface to draw the next frame into
DispPalette* DispCreatePalette(DispDevice* dev, const PalEntry entries[256]);
bool DispAttachPalette(DispSurface* primary, DispPalette* palette);

// InitSystem: the monitor's refresh rate in hertz; false when it cannot be read.
bool DispGetRefreshRate(DispDevice* dev, uint32_t* hz);

// DDCreateSurface: an off-screen 8-bit surface of the given size, in video memory (where the device may
// run out of room) or in system memory. Its content is undefined until filled.
DispSurface* DispCreateSurface(DispDevice* dev, int width, int height, bool systemMemory);

// DDCreateSurface: palette index 0 of this surface becomes transparent in keyed copies.
bool DispSetColorKey(DispSurface* surface);

// DDFillRect: fills the rectangle with one palette index.
bool DispFill(DispSurface* dest, const Rect& rect, uint8_t index);

// DDBltClip: copies srcRect of src so that its top-left lands on (dx, dy); keyed leaves index-0 pixels
// of the source out (only when the source has its colour key set).
bool DispCopy(DispSurface* dest, int dx, int dy, DispSurface* src, const Rect& srcRect, bool keyed);

// DDStretchBlt, presentation and WM_PAINT: copies srcRect (nullptr: the whole source) scaled onto
// destRect (nullptr: the whole destination), nearest pixel.
bool DispStretch(DispSurface* dest, const Rect* destRect, DispSurface* src, const Rect* srcRect, bool keyed);

// Presentation: shows the first back buffer; the chain turns so the back buffer names the next one.
bool DispFlip(DispSurface* primary);

// Direct pixel access; every successful lock is ended with DispUnlock.
bool DispLock(DispSurface* surface, DispLockInfo* out);
void DispUnlock(DispSurface* surface);

// Surface loss: a lost surface refuses copies, fills and locks until restored. Restoring the primary
// restores its chain. Restored memory has undefined content.
bool DispIsLost(DispSurface* surface);
bool DispRestore(DispSurface* surface);

// The palette's entries change the displayed colours at once.
bool DispSetPaletteEntries(DispPalette* palette, int first, int count, const PalEntry* entries);

// Releases. The back buffer belongs to the primary's chain and is not released by itself.
void DispReleaseSurface(DispSurface* surface);
void DispReleasePalette(DispPalette* palette);
int DispReleaseDevice(DispDevice* dev);  // answers the objects made from it that are still alive
