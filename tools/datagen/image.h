// Indexed 8-bit pictures and the small drawing kit every sheet is painted with.
#pragma once

#include <cstdint>
#include <vector>

struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;  // row 0 at the top
};

Image MakeImage(int w, int h, uint8_t fill = 0);
uint8_t Get(const Image& img, int x, int y);    // 0 outside
void Put(Image& img, int x, int y, uint8_t c);  // clipped
void FillRect(Image& img, int x, int y, int w, int h, uint8_t c);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, uint8_t c);
void Line(Image& img, int x0, int y0, int x1, int y1, uint8_t c);
// Copies a rectangle; with key, index 0 of the source is left out.
void Blit(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h, bool key);
Image Crop(const Image& src, int x, int y, int w, int h);
Image MirrorX(const Image& src);
// Puts colour c on every empty pixel of the rectangle that touches a filled one (4-neighbours),
// so a shape gets a one-pixel outline.
void Outline(Image& img, int x, int y, int w, int h, uint8_t c, bool diagonals = false);
// Replaces every pixel of colour `from` inside the rectangle by `to`.
void Recolour(Image& img, int x, int y, int w, int h, uint8_t from, uint8_t to);

// Deterministic noise: a hash of integer coordinates and a seed.
uint32_t Hash3(int32_t x, int32_t y, uint32_t seed);
double Hash01(int32_t x, int32_t y, uint32_t seed);
// Smooth value noise in 0..1 that repeats every `period` cells of size `cell` pixels; with
// period * cell equal to a tile's size the texture tiles without a seam.
double TileNoise(double x, double y, int cell, int period, uint32_t seed);
// 4x4 ordered dither threshold in 0..1.
double Bayer4(int x, int y);

// A small fixed-seed generator for everything that needs chance without losing determinism.
struct Rng {
    uint32_t s;
};
uint32_t Next(Rng& r);
int Below(Rng& r, int n);
double Uniform(Rng& r);
