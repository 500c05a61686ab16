// The game's own 5x7 letter shapes (ASCII 32..127), used for the letter sheet and, scaled and
// dressed up, for every word drawn on the other sheets.
#pragma once

#include <string>

#include "image.h"

// True when pixel (x, y) of the glyph for ch (x 0..4, y 0..6) is set; false outside.
bool GlyphBit(char ch, int x, int y);

// A word as a mask: 1 where ink falls. Each glyph pixel becomes scale x scale pixels (smoothed along
// diagonals at scales 2 and 3); letters are
// `spacing` glyph-pixels apart (1 is the normal gap).
Image TextMask(const std::string& text, int scale, int spacing = 1);
