// The sixteen map chips. Every tile repeats without a seam (the world wraps), floors are dark and
// quiet, walls are lighter and patterned, and the three states of the searched objects are told
// apart at a glance: a sealed chest, an empty open chest, and an open chest full of light, each on the
// same stone plinth, since the game scatters them over every floor. Decorations are painted on the
// floor the maps put around them.
#include <algorithm>
#include <array>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace {

constexpr int T = 32;

// A tile of one ramp shaded by two layers of noise over the level `base`: cells of 8 with a period of 4
// spreading it by `coarse`, and a second layer (the next seed) of the given cell and period by `fine`.
Image NoiseTile(Ramp ramp, uint32_t seed, double base, double coarse, int cell, int period, double fine) {
    Image img = MakeImage(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const double t = base + (TileNoise(x, y, 8, 4, seed) - 0.5) * coarse +
                             (TileNoise(x, y, cell, period, seed + 1) - 0.5) * fine;
            Put(img, x, y, Shade(ramp, t, x, y));
        }
    return img;
}

Image Flagstones(uint32_t seed) {
    Image img = MakeImage(T, T);
    // two courses of slabs; the joints of each course sit at different places
    const int joints[2][2] = {{0, 18}, {9, 25}};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int course = y / 16;
            const int ly = y % 16;
            const int a = joints[course][0], b = joints[course][1];
            const bool slab1 = x >= a && x < b;
            const int left = slab1 ? a : b;
            const int lx = ((x - left) % T + T) % T;
            const int slabIndex = course * 2 + (slab1 ? 0 : 1);
            const int slabWidth = slab1 ? b - a : T - (b - a);
            double t = 0.30 + (Hash01(slabIndex, 7, seed) - 0.5) * 0.10;
            t += (TileNoise(x, y, 4, 8, seed + 1) - 0.5) * 0.12;
            t += (Hash01(x, y, seed + 2) - 0.5) * 0.06;
            uint8_t c;
            if (ly == 0 || lx == 0) {
                c = Dark(4);  // joint
            } else if (ly == 1 || lx == 1) {
                c = Shade(R_STONE, t + 0.10, x, y);  // worn lit edge
            } else if (ly == 15 || lx == slabWidth - 1) {
                c = Shade(R_STONE, t - 0.10, x, y);  // shaded edge
            } else {
                c = Shade(R_STONE, t, x, y);
            }
            Put(img, x, y, c);
        }
    // a few pits and a hairline crack
    for (int k = 0; k < 6; ++k) {
        const int x = static_cast<int>(Hash3(k, 1, seed) % T), y = static_cast<int>(Hash3(k, 2, seed) % T);
        if (Get(img, x, y) != Dark(4)) PutWrap(img, x, y, At(R_STONE, 2));
    }
    int cx = 4 + static_cast<int>(Hash3(3, 3, seed) % 8), cy = 20;
    for (int k = 0; k < 7; ++k) {
        PutWrap(img, cx, cy, Dark(3));
        cx += 1;
        cy += (Hash3(k, 9, seed) & 1u) ? 1 : 0;
    }
    return img;
}

Image StoneWall() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 101;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int course = y / 8, ly = y % 8;
            const int shift = (course % 2) * 8;
            const int bx = ((x + shift) % T) / 16;
            const int lx = (x + shift) % 16;
            double t = 0.47 + (Hash01(course, bx, seed) - 0.5) * 0.16;
            t += (TileNoise(x, y, 4, 8, seed + 3) - 0.5) * 0.10 + (Hash01(x, y, seed + 4) - 0.5) * 0.06;
            uint8_t c;
            if (ly == 7 || lx == 15)
                c = Dark(1);  // deep mortar joint
            else if (ly == 6 || lx == 14)
                c = Shade(R_STONE, t - 0.25, x, y);  // lower and right faces in shadow
            else if (ly == 0 || lx == 0)
                c = Shade(R_STONE, t + 0.18, x, y);  // upper and left faces catch the lamp
            else
                c = Shade(R_STONE, t, x, y);
            Put(img, x, y, c);
        }
    // moss in a couple of joints
    for (int k = 0; k < 5; ++k) {
        const int x = static_cast<int>(Hash3(k, 5, seed) % T);
        const int y = static_cast<int>(Hash3(k, 6, seed) % 4) * 8 + 7;
        PutWrap(img, x, y, At(R_MOSS, 5));
        PutWrap(img, x + 1, y, At(R_MOSS, 4));
        PutWrap(img, x, y - 1, At(R_MOSS, 7));
    }
    return img;
}

Image Grass(uint32_t seed) {
    Image img = NoiseTile(R_MOSS, seed, 0.26, 0.22, 4, 8, 0.1);
    // blades: short strokes, lit tips
    for (int k = 0; k < 46; ++k) {
        const int x = static_cast<int>(Hash3(k, 11, seed) % T), y = static_cast<int>(Hash3(k, 12, seed) % T);
        const int len = 2 + static_cast<int>(Hash3(k, 13, seed) % 3);
        const int lean = static_cast<int>(Hash3(k, 14, seed) % 3) - 1;
        for (int i = 0; i < len; ++i) {
            const double t = 0.30 + 0.35 * (len - i) / len;
            PutWrap(img, x + (i == len - 1 ? lean : 0), y - i, ShadeFlat(R_MOSS, t));
        }
        PutWrap(img, x + 1, y, Dark(2));
    }
    return img;
}

Image Earth(uint32_t seed) {
    Image img = NoiseTile(R_EARTH, seed, 0.30, 0.20, 2, 16, 0.12);
    for (int k = 0; k < 9; ++k) {  // pebbles
        const int x = static_cast<int>(Hash3(k, 21, seed) % T), y = static_cast<int>(Hash3(k, 22, seed) % T);
        PutWrap(img, x, y, At(R_STONE, 9));
        PutWrap(img, x + 1, y, At(R_STONE, 6));
        PutWrap(img, x, y + 1, At(R_EARTH, 1));
        PutWrap(img, x + 1, y + 1, At(R_EARTH, 1));
    }
    return img;
}

// The floors that decorations are painted on: each decoration starts from the very floor tile its maps
// put around it, so its edges meet that floor without a seam.
Image GrassFloor() { return Grass(1111); }
Image EarthFloor() { return Earth(44); }
Image LeafFloor();

Image Thicket() {
    Image img = MakeImage(T, T, At(R_MOSS, 0));
    const uint32_t seed = 202;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            if (Hash01(x, y, seed) < 0.4) Put(img, x, y, Dark(2));
    // clumps of dark leaves, drawn wrapped so the thicket is one mass when tiled
    for (int k = 0; k < 14; ++k) {
        const double cx = Hash3(k, 1, seed) % T, cy = Hash3(k, 2, seed) % T;
        const double r = 4.5 + (Hash3(k, 3, seed) % 30) / 10.0;
        for (int oy = -T; oy <= T; oy += T)
            for (int ox = -T; ox <= T; ox += T) ShadedEllipse(img, cx + ox, cy + oy, r, r * 0.85, R_MOSS, 0.02, 0.42);
    }
    // leaf speckle and a few thorny twigs
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const uint8_t c = Get(img, x, y);
            if (c >= R_MOSS.first && c < R_MOSS.first + R_MOSS.count && Hash01(x, y, seed + 9) < 0.16)
                Put(img, x, y, At(R_MOSS, c - R_MOSS.first + ((x + y) % 2 ? 2 : -2)));
        }
    for (int k = 0; k < 6; ++k) {
        int x = static_cast<int>(Hash3(k, 7, seed) % T), y = static_cast<int>(Hash3(k, 8, seed) % T);
        for (int i = 0; i < 4; ++i) PutWrap(img, x + i, y + (i + k) % 2, At(R_WOOD, 3));
    }
    return img;
}

Image Gravestone() {
    Image img = GrassFloor();
    ShadowEllipse(img, 17, 27, 10, 3.2, Dark(2));
    // slab: rounded top, lit from the upper left
    Image stone = MakeImage(T, T);
    FillRect(stone, 9, 9, 14, 17, 1);
    FillEllipse(stone, 16, 9.5, 7, 6, 1);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            if (Get(stone, x, y)) {
                double t = 0.5 - (x - 9) * 0.02 + (Hash01(x, y, 5) - 0.5) * 0.1;
                if (!Get(stone, x - 1, y) || !Get(stone, x, y - 1)) t += 0.2;
                if (!Get(stone, x + 1, y)) t -= 0.22;
                Put(img, x, y, Shade(R_STONE, t, x, y));
            }
    // the base the slab stands on
    FillRect(img, 8, 25, 16, 3, At(R_STONE, 5));
    FillRect(img, 8, 25, 16, 1, At(R_STONE, 8));
    // carved cross and an unreadable name
    FillRect(img, 15, 8, 2, 8, At(R_STONE, 3));
    FillRect(img, 12, 10, 8, 2, At(R_STONE, 3));
    FillRect(img, 16, 8, 1, 8, At(R_STONE, 13));
    FillRect(img, 12, 19, 8, 1, At(R_STONE, 5));
    FillRect(img, 13, 21, 6, 1, At(R_STONE, 5));
    // moss creeping up the foot
    for (int x = 9; x < 23; ++x)
        if (Hash01(x, 3, 77) < 0.5) Put(img, x, 24, At(R_MOSS, 5));
    // dark edge around the stone
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            if (!Get(stone, x, y) && (Get(stone, x + 1, y) || Get(stone, x - 1, y) || Get(stone, x, y - 1)) && y < 25)
                Put(img, x, y, PAL_OUTLINE);
    return img;
}

Image Water() {
    const uint32_t seed = 404;
    Image img = NoiseTile(R_CLOAK, seed, 0.10, 0.14, 4, 8, 0.08);
    // ripples: short bright crests with a dark trough under them
    for (int k = 0; k < 9; ++k) {
        const int x = static_cast<int>(Hash3(k, 1, seed) % T), y = static_cast<int>(Hash3(k, 2, seed) % T);
        const int len = 3 + static_cast<int>(Hash3(k, 3, seed) % 5);
        for (int i = 0; i < len; ++i) {
            const bool end = i == 0 || i == len - 1;
            PutWrap(img, x + i, y, end ? At(R_CLOAK, 5) : At(R_GHOST, 6));
            PutWrap(img, x + i, y + 1, At(R_CLOAK, 0));
        }
    }
    // a drowned glint of light
    PutWrap(img, 22, 9, At(R_GHOST, 10));
    PutWrap(img, 6, 25, At(R_GHOST, 9));
    return img;
}

Image Floorboards() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 606;
    const int joint[4] = {5, 21, 13, 28};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int plank = y / 8, ly = y % 8;
            const bool after = x >= joint[plank];
            double t = 0.30 + (Hash01(plank, after ? 1 : 0, seed) - 0.5) * 0.12;
            // grain: noise stretched along the plank
            t += (TileNoise(x * 0.25, y * 2.0, 2, 8, seed + static_cast<uint32_t>(plank)) - 0.5) * 0.22;
            uint8_t c;
            if (ly == 7)
                c = Dark(2);
            else if (x == joint[plank])
                c = Dark(3);
            else if (ly == 0)
                c = Shade(R_WOOD, t + 0.12, x, y);
            else if (ly == 6)
                c = Shade(R_WOOD, t - 0.12, x, y);
            else
                c = Shade(R_WOOD, t, x, y);
            Put(img, x, y, c);
        }
    for (int p = 0; p < 4; ++p) {  // nails beside each joint
        Put(img, (joint[p] + 2) % T, p * 8 + 2, At(R_STONE, 10));
        Put(img, (joint[p] + 2) % T, p * 8 + 5, At(R_STONE, 8));
    }
    return img;
}

Image Bookshelf() {
    Image img = MakeImage(T, T, At(R_WOOD, 1));
    const uint32_t seed = 707;
    // frame: top board, middle shelf, bottom board; side posts
    auto board = [&](int y0, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = 0; x < T; ++x) {
                double t = 0.36 + (TileNoise(x * 0.3, y, 2, 8, seed) - 0.5) * 0.15;
                if (y == y0) t += 0.15;
                if (y == y0 + h - 1) t -= 0.15;
                Put(img, x, y, Shade(R_WOOD, t, x, y));
            }
    };
    board(0, 3);
    board(15, 3);
    board(30, 2);
    for (int y = 0; y < T; ++y) {
        Put(img, 0, y, At(R_WOOD, 6));
        Put(img, 1, y, At(R_WOOD, 4));
        Put(img, 31, y, At(R_WOOD, 2));
    }
    // books on two shelves
    const Ramp spines[6] = {R_BLOOD, R_CLOAK, R_MOSS, R_BRASS, R_VIOLET, R_BONE};
    for (int shelf = 0; shelf < 2; ++shelf) {
        const int bottom = shelf == 0 ? 14 : 29;
        int x = 2;
        int k = shelf * 20;
        while (x < 30) {
            const int w = 2 + static_cast<int>(Hash3(k, 1, seed) % 3);
            const int h = 8 + static_cast<int>(Hash3(k, 2, seed) % 4);
            if (Hash3(k, 4, seed) % 7 == 0) {  // a gap with dust
                x += w;
                ++k;
                continue;
            }
            const Ramp r = spines[Hash3(k, 3, seed) % 6];
            const int ww = std::min(w, 30 - x);
            for (int i = 0; i < ww; ++i)
                for (int j = 0; j < h; ++j) {
                    double t = 0.35 + (i == 0 ? 0.15 : 0.0) - (i == ww - 1 ? 0.18 : 0.0);
                    if (j == 2 || j == h - 3) t = 0.62;  // gilt bands
                    Put(img, x + i, bottom - j, Shade(r, t, x + i, bottom - j));
                }
            x += ww;
            ++k;
        }
        // shadow under the shelf above
        for (int xx = 2; xx < 30; ++xx) Put(img, xx, shelf == 0 ? 3 : 18, Dark(1));
    }
    return img;
}

// The base every searched object stands on: a low stone plinth that fills its tile, with a dark
// joint all round and a bevel lit from the upper left. The objects are scattered over every kind of
// floor, and a plinth reads as placed there on purpose, on grass as on boards. The three object tiles
// share it pixel for pixel; the chest and its light keep inside PLINTH_RING.
constexpr int PLINTH_RING = 3;

Image Plinth() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 888;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int edge = std::min({x, y, T - 1 - x, T - 1 - y});
            double t = 0.44 + (TileNoise(x, y, 4, 8, seed) - 0.5) * 0.10 + (Hash01(x, y, seed + 1) - 0.5) * 0.05;
            uint8_t c;
            if (edge == 0) {
                c = Dark(2);  // the joint between the plinth and the floor
            } else if (edge == 1) {
                const bool lit = x == 1 || y == 1;
                const bool shaded = x == T - 2 || y == T - 2;
                c = Shade(R_STONE, lit && !shaded ? 0.66 : (shaded && !lit ? 0.22 : 0.44), x, y);
            } else if (edge == 2) {
                const bool lit = x == 2 || y == 2;
                const bool shaded = x == T - 3 || y == T - 3;
                c = Shade(R_STONE, lit && !shaded ? 0.54 : (shaded && !lit ? 0.30 : t), x, y);
            } else {
                c = Shade(R_STONE, t, x, y);
            }
            Put(img, x, y, c);
        }
    // worn corners and a hairline crack on the top
    for (const auto& p : {std::array<int, 2>{1, 1}, {T - 2, 1}, {1, T - 2}, {T - 2, T - 2}})
        Put(img, p[0], p[1], Dark(3));
    int cx = 20, cy = 3;
    for (int k = 0; k < 4; ++k) Put(img, cx + k, cy + (k > 1 ? 1 : 0), At(R_STONE, 4));
    return img;
}

// The chest of the searched objects on its plinth. state 0 sealed, 1 opened and empty, 2 opened and
// full of light (the exit).
Image Chest(int state) {
    Image img = Plinth();
    ShadowEllipse(img, 16.5, 26.5, 11.5, 2, Dark(3));
    const int x0 = 4, x1 = 27;  // inclusive
    // front face of the body
    for (int y = 15; y <= 27; ++y)
        for (int x = x0; x <= x1; ++x) {
            double t = 0.30 + (TileNoise(x * 0.3, y, 2, 16, 9) - 0.5) * 0.12 - (y - 15) * 0.010;
            if (y == 21) t -= 0.2;  // plank seam
            Put(img, x, y, Shade(R_WOOD, t, x, y));
        }
    for (int y = 15; y <= 27; ++y) {
        Put(img, x0, y, At(R_WOOD, 9));
        Put(img, x1, y, At(R_WOOD, 3));
    }
    // brass corners and bands
    for (int bx : {x0 + 4, x1 - 4})
        for (int y = 15; y <= 27; ++y) {
            Put(img, bx, y, At(R_BRASS, 7));
            Put(img, bx + 1, y, At(R_BRASS, 4));
        }
    FillRect(img, x0, 26, x1 - x0 + 1, 2, At(R_BRASS, 3));
    FillRect(img, x0, 26, x1 - x0 + 1, 1, At(R_BRASS, 6));
    if (state == 0) {
        // closed lid seen from above: a rounded lighter top
        for (int y = 6; y <= 14; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double arch = 1.0 - ((y - 6) / 8.0);
                double t = 0.36 + arch * 0.14 + (TileNoise(x * 0.3, y, 2, 16, 19) - 0.5) * 0.1;
                if (y == 6) t += 0.12;
                if (y == 14) t = 0.18;
                Put(img, x, y, Shade(R_WOOD, t, x, y));
            }
        for (int bx : {x0 + 4, x1 - 4})
            for (int y = 6; y <= 14; ++y) {
                Put(img, bx, y, At(R_BRASS, y < 9 ? 10 : 8));
                Put(img, bx + 1, y, At(R_BRASS, 5));
            }
        // lock plate
        FillRect(img, 13, 12, 6, 6, At(R_BRASS, 6));
        FillRect(img, 13, 12, 6, 1, At(R_BRASS, 10));
        Put(img, 15, 14, Dark(0));
        Put(img, 16, 14, Dark(0));
        Put(img, 15, 15, Dark(0));
        // the seal: a paper charm with a red mark hanging over the lock
        FillRect(img, 14, 16, 4, 9, At(R_BONE, 12));
        FillRect(img, 17, 16, 1, 9, At(R_BONE, 8));
        FillRect(img, 15, 18, 2, 2, At(R_BLOOD, 9));
        Put(img, 15, 21, At(R_BLOOD, 7));
        Put(img, 16, 22, At(R_BLOOD, 7));
        Put(img, 15, 23, At(R_BLOOD, 6));
        FillRect(img, 14, 25, 4, 1, At(R_BONE, 6));
    } else {
        // lid thrown back: its underside shows as a thin dark strip above the opening
        for (int y = PLINTH_RING; y <= 6; ++y)
            for (int x = x0; x <= x1; ++x) {
                double t = 0.22 + (y - PLINTH_RING) * 0.03;
                if (y == PLINTH_RING) t = 0.5;
                Put(img, x, y, Shade(R_WOOD, t, x, y));
            }
        for (int bx : {x0 + 4, x1 - 4})
            for (int y = PLINTH_RING; y <= 6; ++y) Put(img, bx, y, At(R_BRASS, 5));
        // rim of the opening
        for (int x = x0; x <= x1; ++x) {
            Put(img, x, 7, At(R_WOOD, 11));
            Put(img, x, 14, At(R_WOOD, 12));
        }
        for (int y = 7; y <= 14; ++y) {
            Put(img, x0, y, At(R_WOOD, 10));
            Put(img, x1, y, At(R_WOOD, 6));
        }
        // inside
        for (int y = 8; y <= 13; ++y)
            for (int x = x0 + 1; x < x1; ++x) {
                if (state == 1) {
                    const double t = (y - 8) / 5.0;
                    Put(img, x, y, y == 8 ? At(R_WOOD, 2) : Dark(static_cast<int>(1 + t * 2)));
                } else {
                    const double d = std::abs(x - 15.5) / 11.0;
                    Put(img, x, y, Shade(R_LAMP, 1.0 - d * 0.55 - (y == 8 ? 0.25 : 0.0), x, y));
                }
            }
        FillRect(img, 13, 13, 6, 4, At(R_BRASS, 5));  // the hasp hangs open
        FillRect(img, 13, 13, 6, 1, At(R_BRASS, 9));
        if (state == 1) {
            // the torn seal lies on the plinth
            FillRect(img, 24, 27, 3, 2, At(R_BONE, 9));
            Put(img, 25, 27, At(R_BLOOD, 7));
            FillRect(img, 3, 27, 2, 2, At(R_BONE, 7));
        } else {
            // light pouring up out of the chest, and motes around it
            for (int y = PLINTH_RING; y <= 7; ++y)
                for (int x = x0 + 2; x <= x1 - 2; ++x) {
                    const double d = std::abs(x - 15.5) / 9.0;
                    const double strength = (1.0 - d) * (0.35 + y * 0.08);
                    if (strength > Bayer4(x, y) + 0.15) Put(img, x, y, Shade(R_LAMP, 0.55 + strength * 0.4, x, y));
                }
            const int motes[6][2] = {{4, 5}, {26, 7}, {8, 3}, {23, 3}, {3, 15}, {27, 17}};
            for (const auto& m : motes) {
                Put(img, m[0], m[1], At(R_LAMP, 19));
                Put(img, m[0] + 1, m[1], At(R_LAMP, 12));
                Put(img, m[0], m[1] + 1, At(R_LAMP, 12));
            }
            // the front of the chest is lit from inside
            for (int x = x0 + 1; x < x1; ++x) Put(img, x, 15, At(R_LAMP, 11));
        }
    }
    return img;
}

Image Carpet() {
    Image img = MakeImage(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            // a lattice of diamonds, 16 pixels apart, that repeats across tiles
            const int dx = std::abs(((x + 8) % 16) - 8), dy = std::abs(((y + 8) % 16) - 8);
            const int d = dx + dy;
            double t = 0.30 + (TileNoise(x, y, 4, 8, 808) - 0.5) * 0.10;
            uint8_t c = Shade(R_CLOAK, t, x, y);
            if (d == 7)
                c = At(R_BRASS, 3);
            else if (d == 6)
                c = At(R_CLOAK, 1);
            else if (d <= 1)
                c = At(R_BRASS, d == 0 ? 6 : 3);
            // worn patches
            if (Hash01(x, y, 809) < 0.05) c = At(R_CLOAK, 1);
            Put(img, x, y, c);
        }
    return img;
}

Image DeadTree() {
    Image img = LeafFloor();
    ShadowEllipse(img, 18, 28, 9, 3, Dark(2));
    // roots
    Line(img, 12, 29, 15, 26, At(R_STONE, 5));
    Line(img, 21, 29, 18, 26, At(R_STONE, 5));
    Line(img, 10, 28, 13, 27, At(R_STONE, 6));
    // trunk, slightly twisted
    for (int y = 8; y <= 28; ++y) {
        const int sway = static_cast<int>(std::lround(std::sin(y * 0.35) * 1.2));
        const int half = y > 22 ? 3 + (y - 22) / 3 : 2 + (y > 14 ? 1 : 0);
        for (int x = 16 + sway - half; x <= 16 + sway + half; ++x) {
            double t = 0.62 - (x - (16 + sway - half)) * 0.07 + (Hash01(x, y, 13) - 0.5) * 0.1;
            Put(img, x, y, Shade(R_STONE, t, x, y));  // bark bleached grey
        }
        Put(img, 16 + sway - half - 1, y, PAL_OUTLINE);
        Put(img, 16 + sway + half + 1, y, PAL_OUTLINE);
    }
    // bare branches reaching out
    const int branches[][4] = {{16, 12, 6, 4}, {16, 12, 3, 9},   {17, 10, 27, 3}, {17, 14, 28, 10},
                               {15, 9, 12, 1}, {17, 9, 21, 1},   {6, 4, 2, 2},    {27, 3, 30, 1},
                               {6, 4, 7, 0},   {28, 10, 31, 12}, {3, 9, 1, 12}};
    for (const auto& b : branches) {
        Line(img, b[0], b[1] + 1, b[2], b[3] + 1, PAL_OUTLINE);
        Line(img, b[0], b[1], b[2], b[3], At(R_STONE, 10));
    }
    // hollow knot
    Put(img, 16, 18, Dark(0));
    Put(img, 16, 19, Dark(0));
    Put(img, 15, 19, Dark(1));
    return img;
}

Image Bones() {
    Image img = EarthFloor();
    // rubble
    for (int k = 0; k < 7; ++k) {
        const int x = static_cast<int>(Hash3(k, 1, 1414) % 30), y = static_cast<int>(Hash3(k, 2, 1414) % 30);
        Put(img, x, y, At(R_STONE, 9));
        Put(img, x + 1, y, At(R_STONE, 7));
        Put(img, x, y + 1, Dark(2));
    }
    // a skull looking up
    ShadowEllipse(img, 11, 14, 5, 2, Dark(2));
    ShadedEllipse(img, 10, 9, 4.5, 4.2, R_BONE, 0.35, 0.85);
    FillRect(img, 8, 12, 5, 2, At(R_BONE, 8));
    Put(img, 8, 9, Dark(0));
    Put(img, 9, 9, Dark(0));
    Put(img, 11, 9, Dark(0));
    Put(img, 12, 9, Dark(0));
    Put(img, 8, 10, Dark(1));
    Put(img, 12, 10, Dark(1));
    Put(img, 10, 11, Dark(1));
    Put(img, 9, 13, Dark(2));
    Put(img, 11, 13, Dark(2));
    // long bones crossed
    auto bone = [&](int x0, int y0, int x1, int y1) {
        Line(img, x0, y0 + 1, x1, y1 + 1, Dark(2));
        Line(img, x0, y0, x1, y1, At(R_BONE, 11));
        Put(img, x0, y0 - 1, At(R_BONE, 13));
        Put(img, x0 - 1, y0, At(R_BONE, 9));
        Put(img, x1, y1 - 1, At(R_BONE, 13));
        Put(img, x1 + 1, y1, At(R_BONE, 9));
    };
    bone(17, 20, 27, 25);
    bone(18, 26, 26, 19);
    bone(4, 25, 11, 23);
    // ribs
    for (int i = 0; i < 3; ++i) Line(img, 21 + i * 2, 8, 22 + i * 2, 12, At(R_BONE, 8));
    return img;
}

// A forest floor of fallen leaves over the earth: the Hollow Wood walks on it.
Image LeafFloor() {
    Image img = EarthFloor();
    const uint32_t seed = 1515;
    const Ramp colours[4] = {R_WOOD, R_BRASS, R_BLOOD, R_WOOD};
    // one leaf in each cell of a 6x6 grid, jittered, so the litter lies evenly and shows no rows
    for (int k = 0; k < 36; ++k) {
        const int x = (k % 6) * T / 6 + static_cast<int>(Hash3(k, 1, seed) % 5);
        const int y = (k / 6) * T / 6 + static_cast<int>(Hash3(k, 2, seed) % 5);
        const Ramp r = colours[Hash3(k, 3, seed) % 4];
        const int lit = 3 + static_cast<int>(Hash3(k, 4, seed) % 4);
        const bool wide = Hash3(k, 5, seed) & 1u;
        PutWrap(img, x, y, At(r, lit + 2));
        PutWrap(img, x + 1, y, At(r, lit));
        if (wide) PutWrap(img, x + 2, y + 1, At(r, lit - 1));
        PutWrap(img, x, y + 1, At(r, lit - 1));
        PutWrap(img, x + 1, y + 1, At(r, lit - 2));
        PutWrap(img, x + 1, y + 2, Dark(2));
    }
    return img;
}

}  // namespace

Image DrawTile(int code) {
    switch (code) {
    case 0: return Flagstones(10);
    case 1: return StoneWall();
    case 2: return Thicket();
    case 3: return Gravestone();
    case 4: return EarthFloor();
    case 5: return Water();
    case 6: return Floorboards();
    case 7: return Bookshelf();
    case 8: return Chest(0);
    case 9: return Chest(1);
    case 10: return Chest(2);
    case 11: return GrassFloor();
    case 12: return Carpet();
    case 13: return DeadTree();
    case 14: return Bones();
    case 15: return LeafFloor();
    default: return MakeImage(T, T, PAL_OUTLINE);
    }
}

Image DrawMapChips() {
    Image sheet = MakeImage(256, 64);
    for (int c = 0; c < 16; ++c) {
        const Image tile = DrawTile(c);
        Blit(sheet, (c % 8) * T, (c / 8) * T, tile, 0, 0, T, T, false);
    }
    return sheet;
}
