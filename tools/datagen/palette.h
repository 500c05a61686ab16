// The game palette. Entry 0 is black and transparent; 1..216 fade with the light gauge; 217..255
// never fade and carry what must stay readable in the dark: the counters, and the few accents of the
// figures that the lamp never lets go of (the flame and its frame, the cloak's rim on the lamp's side,
// the ghosts' eyes and edges).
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
    bool Holds(int index) const { return index >= first && index < first + count; }
};

// Fixed entries the game relies on.
constexpr uint8_t PAL_STAGE_FILL = 3;    // the play view while a stage fades in: dark floor
constexpr uint8_t PAL_STARTUP = 6;       // the whole screen at start-up: near black
constexpr uint8_t PAL_OUTLINE = 1;       // sprite outlines and deepest shadow (fades)
constexpr uint8_t PAL_SHADOW = 2;        // cast shadows (fades)
constexpr uint8_t PAL_MASK = 217;        // the dark field of the circle mask (never fades)
constexpr uint8_t PAL_UI_OUTLINE = 218;  // outlines of the counters (never fades)

// Fading ramps (1..216). Each place has its own materials: the crypt's slate, the wood's leaves and
// thicket, the manor's boards and brick, the catacombs' earth and rock, the churchyard's grass and
// limestone.
constexpr Ramp R_DARK{1, 8};  // mixed: 1 outline, 2 shadow, 3 stage fill, 6 start-up; see palette.cpp
constexpr Ramp R_SLATE{9, 12};
constexpr Ramp R_EARTH{21, 16};
constexpr Ramp R_ROCK{37, 8};
constexpr Ramp R_WOOD{45, 14};
constexpr Ramp R_BRICK{59, 8};
constexpr Ramp R_LIME{67, 10};
constexpr Ramp R_MOSS{77, 12};
constexpr Ramp R_LEAF{89, 10};
constexpr Ramp R_LAMP{99, 20};
constexpr Ramp R_GHOST{119, 10};
constexpr Ramp R_SPECTRE{129, 10};
constexpr Ramp R_VIOLET{139, 10};
constexpr Ramp R_BONE{149, 10};
constexpr Ramp R_SCARLET{159, 10};  // the lamp-bearer's cloak: a colour no floor uses
constexpr Ramp R_BRASS{169, 12};
constexpr Ramp R_SKIN{181, 6};
constexpr Ramp R_BLOOD{187, 4};
// The ghosts' half-tones: the colours a ghost takes when the translucency table lays it over the
// floors, computed from the drawn ghosts and floors, so a tinted ghost keeps its hue on any floor.
constexpr Ramp R_TINT{191, 26};
// What the ghosts are painted with; the half-tones are a blend's result only when a ghost is in it.
constexpr Ramp GHOST_RAMPS[] = {R_GHOST, R_SPECTRE, R_VIOLET, R_BONE, R_TINT};

// Fixed ramps (217..255).
constexpr Ramp U_AMBER{219, 7};
constexpr Ramp U_WHITE{226, 5};
constexpr Ramp U_RED{231, 4};     // the cloak's rim in the lamp's light
constexpr Ramp U_ICE{235, 4};     // the pale shade's eyes and edge
constexpr Ramp U_GREEN{239, 4};   // the skull's fire, the wraith's eyes
constexpr Ramp U_VIOLET{243, 4};  // the wraith's edge
constexpr Ramp U_GREY{247, 3};
constexpr Ramp U_SKIN{250, 3};   // the lamp-bearer's face and hands
constexpr Ramp U_BRASS{253, 3};  // the lantern's frame

constexpr int FADE_LAST = 216;

// The never-fading ramps a figure's accents are drawn from; the translucency table keeps a ghost's
// accent in its own ramp (halfblend.h).
constexpr Ramp GLOW_RAMPS[] = {U_AMBER, U_WHITE, U_RED, U_ICE, U_GREEN, U_VIOLET, U_SKIN, U_BRASS};

const Palette& GamePalette();

// Entry i of a ramp (clamped).
uint8_t At(Ramp r, int i);
// The ramp entry for brightness t in 0..1, ordered-dithered between neighbours at pixel (x, y).
uint8_t Shade(Ramp r, double t, int x, int y);
// The same without dithering (nearest step).
uint8_t ShadeFlat(Ramp r, double t);
// The entry of the dark ramp at brightness rank k (0 darkest .. 7).
uint8_t Dark(int k);

// Brightness of a colour (0..255), as the eye weighs the channels.
double Luma(const Rgb& c);
