// Painting helpers shared by the sheets: shaded shapes, wrapped pixels for seamless tiles, and
// dressed-up words.
#pragma once

#include <string>

#include "image.h"
#include "palette.h"

// Put with coordinates wrapped into the picture (for tiles that repeat).
void PutWrap(Image& img, int x, int y, uint8_t c);
// An ellipse filled from a ramp, lit from the upper left: t runs from lo at the far side to hi at
// the lit side; dithered.
void ShadedEllipse(Image& img, double cx, double cy, double rx, double ry, Ramp ramp, double lo, double hi,
                   bool wrap = false);
// A soft cast shadow: a flat ellipse of the shadow colour.
void ShadowEllipse(Image& img, double cx, double cy, double rx, double ry, uint8_t c);
// A word drawn from a mask: filled top to bottom from `top` to `bottom` of the ramp, with a one-pixel
// outline (8-neighbour) and an optional shadow one pixel down-right.
void PaintWord(Image& dst, int x, int y, const Image& mask, Ramp fill, double top, double bottom, uint8_t outline,
               int shadow = 0);
// The same word mask, thickened by one pixel to the right (bolder strokes for small sizes).
Image Bolden(const Image& mask);
