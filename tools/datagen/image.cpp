/*
 * Draws on 8-bit indexed pictures and makes the repeatable numbers that textures are built from.
 * The drawing routines reach pixels through Get and Put, which check the bounds, so a shape may
 * hang over an edge without harm. Index 0 counts as empty: keyed copies skip it and outlines grow
 * into it. The hash and the noise on top of it depend on their arguments alone, while the Rng
 * functions change the state they are given, so there the order of calls decides the result.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

Image MakeImage(int w, int h, uint8_t fill) {
    Image img;
    img.w = w;
    img.h = h;
    // Rows lie one after another, so pixel (x, y) is at y * w + x; Get and Put rely on px holding
    // exactly w * h entries.
    img.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    return img;
}

uint8_t Get(const Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return 0;
    return img.px[static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)];
}

void Put(Image& img, int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
    img.px[static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)] = c;
}

void FillRect(Image& img, int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Put(img, i, j, c);
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, uint8_t c) {
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The pixel's centre is tested, not its corner, which keeps the shape symmetric: with
            // cx 16 and rx 2 the middle row covers x 14 to 17, at dx -0.75 to 0.75.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Put(img, x, y, c);
        }
}

void Line(Image& img, int x0, int y0, int x1, int y1, uint8_t c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, with dy kept negative; both steps below may happen in one round,
    // which gives a diagonal move. From (0, 0) to (3, 1) the pixels are (0, 0), (1, 0), (2, 1) and
    // (3, 1).
    int err = dx + dy;
    for (;;) {
        Put(img, x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Blit(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h, bool key) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Outside the source this reads 0, so an unkeyed copy clears the target there and a
            // keyed one leaves it alone.
            const uint8_t c = Get(src, sx + i, sy + j);
            if (key && c == 0) continue;
            Put(dst, dx + i, dy + j, c);
        }
}

Image Crop(const Image& src, int x, int y, int w, int h) {
    Image out = MakeImage(w, h);
    Blit(out, 0, 0, src, x, y, w, h, false);
    return out;
}

Image MirrorX(const Image& src) {
    Image out = MakeImage(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) Put(out, src.w - 1 - x, y, Get(src, x, y));
    return out;
}

void Outline(Image& img, int x, int y, int w, int h, uint8_t c, bool diagonals) {
    // Neighbours are read from this copy; otherwise fresh outline pixels would count as filled and
    // the outline would spread right and down.
    const Image before = img;
    auto filled = [&](int i, int j) {
        // Pixels beyond the rectangle count as empty, so a neighbouring cell of a sheet causes no
        // outline in this one.
        if (i < x || j < y || i >= x + w || j >= y + h) return false;
        const uint8_t v = Get(before, i, j);
        return v != 0;
    };
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (Get(before, i, j) != 0) continue;
            bool touch = filled(i - 1, j) || filled(i + 1, j) || filled(i, j - 1) || filled(i, j + 1);
            if (diagonals)
                touch = touch || filled(i - 1, j - 1) || filled(i + 1, j - 1) || filled(i - 1, j + 1) ||
                        filled(i + 1, j + 1);
            if (touch) Put(img, i, j, c);
        }
}

void Recolour(Image& img, int x, int y, int w, int h, uint8_t from, uint8_t to) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (Get(img, i, j) == from) Put(img, i, j, to);
}

uint32_t Hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double Hash01(int32_t x, int32_t y, uint32_t seed) { return static_cast<double>(Hash3(x, y, seed) >> 8) / 16777216.0; }

double TileNoise(double x, double y, int cell, int period, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    auto corner = [&](int cx, int cy) {
        // The remainder of a negative number is negative in C++, hence the second one: with period
        // 4, corner -1 becomes 3 and corner 4 becomes 0, so opposite edges share their values.
        const int wx = ((cx % period) + period) % period, wy = ((cy % period) + period) % period;
        return Hash01(wx, wy, seed);
    };
    // Smoothstep weights flatten out at the cell borders, which hides the grid that plain linear
    // blending would show.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const double b = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

double Bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

uint32_t Next(Rng& r) {
    // xorshift32: never reaches 0 from a non-zero seed
    uint32_t x = r.s ? r.s : 0x6D2B79F5u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.s = x;
    return x;
}

// For n of 0 or less the generator is not advanced, so later draws stay the same.
int Below(Rng& r, int n) { return n <= 0 ? 0 : static_cast<int>(Next(r) % static_cast<uint32_t>(n)); }

double Uniform(Rng& r) { return static_cast<double>(Next(r) >> 8) / 16777216.0; }
