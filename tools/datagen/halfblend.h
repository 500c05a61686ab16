// The translucency table: for every pair (d, s) of palette entries, the entry to draw when s is laid
// half-transparently over d.
#pragma once

#include "files.h"
#include "palette.h"

// 65536 bytes; byte d*256+s is the entry nearest to the mean colour of d and s, never 0. When both
// d and s fade with the light (1..216) the result is taken from 1..216 too, so a blend darkens with
// the scene; otherwise it may be any of 1..255.
Bytes BuildHalfBlendTable(const Palette& pal);
