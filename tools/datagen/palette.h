// The game palette. Entry 0 is black and transparent; 1..216 fade with the light gauge; 217..255
// never fade and carry what must stay readable in the dark.
#pragma once

#include <array>
#include <cstdint>

#include "image.h"

struct Rgb {
    uint8_t r, g, b;
};
using Palette = std::array<Rgb, 256>;

// A ramp: `count` entries from `first`, dark to light.
struct Ramp {
    int first;
    int count;
};

// Fixed entries the game relies on.
constexpr uint8_t PAL_STAGE_FILL = 3;    // the play view while a stage fades in: dark floor
constexpr uint8_t PAL_STARTUP = 6;       // the whole screen at start-up: near black
constexpr uint8_t PAL_OUTLINE = 1;       // sprite outlines and deepest shadow (fades)
constexpr uint8_t PAL_SHADOW = 2;        // cast shadows (fades)
constexpr uint8_t PAL_MASK = 217;        // the dark field of the circle mask (never fades)
constexpr uint8_t PAL_UI_OUTLINE = 218;  // outlines of the counters (never fades)

// Fading ramps (1..216).
constexpr Ramp R_DARK{1, 8};  // mixed: 1 outline, 2 shadow, 3 stage fill, 6 start-up; see palette.cpp
constexpr Ramp R_STONE{9, 20};
constexpr Ramp R_EARTH{29, 16};
constexpr Ramp R_WOOD{45, 16};
constexpr Ramp R_MOSS{61, 16};
constexpr Ramp R_LAMP{77, 20};
constexpr Ramp R_GHOST{97, 16};
constexpr Ramp R_SPECTRE{113, 12};
constexpr Ramp R_BLOOD{125, 16};
constexpr Ramp R_BONE{141, 16};
constexpr Ramp R_VIOLET{157, 12};
constexpr Ramp R_SCARLET{169, 12};  // the lamp-bearer's cloak: a colour no floor uses
constexpr Ramp R_BRASS{181, 12};
constexpr Ramp R_CLOAK{193, 12};
constexpr Ramp R_SKIN{205, 12};

// Fixed ramps (217..255).
constexpr Ramp U_WHITE{219, 8};
constexpr Ramp U_AMBER{227, 8};
constexpr Ramp U_RED{235, 6};
constexpr Ramp U_BLUE{241, 6};
constexpr Ramp U_GREY{247, 6};
constexpr Ramp U_GREEN{253, 3};

constexpr int FADE_LAST = 216;

const Palette& GamePalette();

// Entry i of a ramp (clamped).
uint8_t At(Ramp r, int i);
// The ramp entry for brightness t in 0..1, ordered-dithered between neighbours at pixel (x, y).
uint8_t Shade(Ramp r, double t, int x, int y);
// The same without dithering (nearest step).
uint8_t ShadeFlat(Ramp r, double t);
// The entry of the dark ramp at brightness rank k (0 darkest .. 7).
uint8_t Dark(int k);

// The nearest entry to a colour among first..last, by a weighted distance; ties go to the lower index.
uint8_t Nearest(const Palette& pal, int r, int g, int b, int first, int last);
