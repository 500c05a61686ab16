// The translucency table: for every pair (d, s) of palette entries, the entry to draw when s is laid
// half-transparently over d.
#pragma once

#include "files.h"
#include "palette.h"

// The brightness (Luma) below which a blend no longer counts as the glow of an accent.
constexpr double GLOW_MIN_LUMA = 40.0;

// 65536 bytes; byte d*256+s is the entry nearest to the mean colour of d and s, never 0. When both
// d and s fade with the light (1..216) the result is taken from 1..216 too, so a blend darkens with
// the scene; the ghosts' half-tones (R_TINT) are results only of pairs with a ghost's colour in them
// (GHOST_RAMPS), so the floors and the lamp blur into their own colours. When one fades and the other
// does not, the result fades too, with one exception that
// keeps a ghost's eyes its eyes, lit in the dark: a figure's accent (an entry of GLOW_RAMPS other
// than the ramp's first) over a fading colour, with a mean at least GLOW_MIN_LUMA bright, gives the
// nearest of the accent's own ramp among the entries below it. So blending an accent again and again,
// as the death sequence's smoothing does, steps it down its ramp and out into the fading colours
// within a few blends, and never spreads what never fades over the picture.
Bytes BuildHalfBlendTable(const Palette& pal);
