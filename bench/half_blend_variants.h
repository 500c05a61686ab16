// Other ways of laying a cell translucently over the back buffer, timed beside the game's HalfBlendBlt.
// Each takes the same arguments and leaves exactly the same pixels as the game's function.
#pragma once
#include <cstdint>

#include "graphics/graphics.h"

// The plain way: the cell clipped once against both surfaces, then every pixel on its own.
bool HalfBlendPlainLoop(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                        int32_t sy, const uint8_t* table);

// Groups of eight: eight destination and eight source bytes read at once, a group with no pixel to blend
// skipped whole, the eight table indices looked up and the group written back with one store. Groups
// that cross a surface's edge go pixel by pixel.
bool HalfBlendGroups8(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                      int32_t sy, const uint8_t* table);
