/*
 * Turns brightness values and word masks into palette pixels, on top of the plain drawing kit.
 * Shade picks the ramp entry and takes the pixel's position for its dither. In a mask any non-zero
 * pixel is part of a stroke; Bolden's result is again such a mask and can go to PaintWord.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

void PutWrap(Image& img, int x, int y, uint8_t c) {
    // With a width of 32, x -1 lands on 31 and x 33 on 1; neither side of the picture may be 0.
    Put(img, ((x % img.w) + img.w) % img.w, ((y % img.h) + img.h) % img.h, c);
}

void ShadedEllipse(Image& img, double cx, double cy, double rx, double ry, Ramp ramp, double lo, double hi, bool wrap) {
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0) continue;
            // light from the upper left, a rounded body
            const double nz = std::sqrt(1.0 - r2);
            // nz is the height of a unit sphere, 1 in the middle and 0 at the rim. The middle gets
            // 0.70, dx = dy = -0.5 is clamped to 1, and dx = dy = 0.5 gets about 0.06.
            const double lit = std::clamp(0.55 * nz - 0.45 * dx - 0.5 * dy + 0.15, 0.0, 1.0);
            const uint8_t c = Shade(ramp, lo + (hi - lo) * lit, x, y);
            if (wrap)
                PutWrap(img, x, y, c);
            else
                Put(img, x, y, c);
        }
}

void ShadowEllipse(Image& img, double cx, double cy, double rx, double ry, uint8_t c) {
    FillEllipse(img, cx, cy, rx, ry, c);
}

Image Bolden(const Image& mask) {
    Image out = mask;
    // Reads the mask and writes the copy, so a stroke grows by one pixel instead of smearing along
    // the row.
    for (int y = 0; y < mask.h; ++y)
        for (int x = 1; x < mask.w; ++x)
            if (Get(mask, x - 1, y)) Put(out, x, y, 1);
    return out;
}

void PaintWord(Image& dst, int x, int y, const Image& mask, Ramp fill, double top, double bottom, uint8_t outline,
               int shadow) {
    // outline first (8-neighbour), then optional shadow, then the fill
    for (int j = -1; j <= mask.h; ++j)
        for (int i = -1; i <= mask.w; ++i) {
            // The loops run one pixel past the mask on each side, where Get answers 0, so strokes
            // at its edge are outlined too.
            if (Get(mask, i, j)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (Get(mask, i + dx, j + dy)) {
                        near = true;
                        break;
                    }
            if (near) Put(dst, x + i, y + j, outline);
        }
    if (shadow > 0)
        for (int j = 0; j < mask.h; ++j)
            for (int i = 0; i < mask.w; ++i)
                if (Get(mask, i, j) && !Get(mask, i + 1, j + 1)) {
                    // Starts only from a stroke's lower-right edge. With shadow 2, step 1 lands on
                    // the outline and step 2 reaches past it.
                    for (int s = 1; s <= shadow; ++s)
                        if (!Get(mask, i + s, j + s)) Put(dst, x + i + s, y + j + s, outline);
                }
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i)
            if (Get(mask, i, j)) {
                // A single row would divide by zero, so it takes `top`. From 0.9 to 0.3 over 7
                // rows, row 3 gets 0.6.
                const double t = mask.h <= 1 ? top : top + (bottom - top) * j / (mask.h - 1);
                Put(dst, x + i, y + j, Shade(fill, t, x + i, y + j));
            }
}
