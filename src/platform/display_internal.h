// The display's objects, shared by the files of the display core. The game sees them only by pointer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"

struct DispDevice {
    bool exclusive;
    int width;  // the display mode set, 0 before DispSetMode
    int height;
    int alive;             // surfaces and palettes made from it and not yet destroyed
    bool released;         // its holder released it; it goes when the last object made from it does
    DispSurface* primary;  // the one primary, while it exists
};

enum DispKind : int32_t {
    DISP_OFFSCREEN,  // an off-screen surface with its own pixels
    DISP_PRIMARY,    // the visible surface; owns the chain
    DISP_BACK,       // the primary's handle on its chain's current back buffer
};

struct DispSurface {
    DispKind kind;
    DispDevice* dev;
    int width;
    int height;
    int pitch;
    bool colorKey;
    bool systemMemory;
    bool lost;
    bool locked;
    // An off-screen surface: its pixels. The primary: chain[0] is the front (visible) buffer,
    // chain[1] the back buffer drawn next, and so on.
    std::vector<uint8_t> pixels;
    std::vector<std::vector<uint8_t>> chain;
    DispSurface* back;     // the primary's back-buffer handle (nullptr without back buffers)
    DispSurface* owner;    // the back-buffer handle's primary
    DispPalette* palette;  // the palette attached to the primary
};

struct DispPalette {
    DispDevice* dev;
    int refs;  // its holder's, and one while it is attached to the primary
    PalEntry entries[256];
};

// The pixels a surface names now (a back-buffer handle: the chain's current back buffer).
uint8_t* DispPixels(DispSurface* surface);
// Whether a surface refuses work because its memory was lost (the handle follows its primary).
bool DispSurfaceLost(const DispSurface* surface);
// Marks the visible surface written when `surface` names the front buffer of the primary.
void DispNoteWrite(DispSurface* surface);
