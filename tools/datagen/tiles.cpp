// The sixteen map chips. Every tile repeats without a seam (the world wraps). Each of the five places
// has a wall and a floor of its own: the crypt's slate, the wood's thicket and fallen leaves, the
// manor's brick and boards, the catacombs' rock and earth, the churchyard's limestone and grass. Walls
// stand up from the floor: a lit cap along the top of the tile, a face below it and a dark base where
// it meets the ground, so a wall reads as a wall in any light; floors are darker and quieter than the
// walls. The three states of the searched objects are told apart at a glance: a sealed chest, an
// empty open chest, and an open chest full of light, each on the same stone plinth, since the game
// scatters them over every floor. Decorations are painted on the floor the maps put around them.
#include <algorithm>
#include <array>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace {

constexpr int T = 32;

// The rows of a wall tile: the cap seen from above, then the face, then the base in the ground.
constexpr int CAP = 11;   // rows 0..CAP-1
constexpr int BASE = 29;  // rows BASE..31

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

// How a wall's face darkens towards the ground: 0 at the top of the face, 1 at the base.
double Depth(int y) { return std::clamp((y - CAP) / static_cast<double>(BASE - CAP), 0.0, 1.0); }

// The dark base of every wall, and the cap's lit front edge over the deep line where the face begins.
void WallEdges(Image& img, Ramp ramp, double lip) {
    for (int x = 0; x < T; ++x) {
        Put(img, x, CAP - 1, Shade(ramp, lip, x, CAP - 1));
        Put(img, x, CAP, Dark(2));
        Put(img, x, BASE, Dark(2));
        Put(img, x, BASE + 1, Dark(1));
        Put(img, x, BASE + 2, Dark(0));
    }
}

// The crypt: flagstones of cold slate, two courses of slabs with their joints at different places.
Image Flagstones(uint32_t seed) {
    Image img = MakeImage(T, T);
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
            double t = 0.22 + (Hash01(slabIndex, 7, seed) - 0.5) * 0.08;
            t += (TileNoise(x, y, 4, 8, seed + 1) - 0.5) * 0.10;
            uint8_t c;
            if (ly == 0 || lx == 0)
                c = Dark(4);  // joint
            else if (ly == 1 || lx == 1)
                c = Shade(R_SLATE, t + 0.08, x, y);  // worn lit edge
            else if (ly == 15 || lx == slabWidth - 1)
                c = Shade(R_SLATE, t - 0.08, x, y);  // shaded edge
            else
                c = Shade(R_SLATE, t, x, y);
            Put(img, x, y, c);
        }
    // a damp hollow holding a little water, and a hairline crack
    FillEllipse(img, 24.5, 22.5, 3.2, 1.6, At(R_SLATE, 1));
    Put(img, 23, 22, At(R_GHOST, 3));
    Put(img, 24, 22, At(R_GHOST, 4));
    int cx = 4 + static_cast<int>(Hash3(3, 3, seed) % 8), cy = 8;
    for (int k = 0; k < 6; ++k) {
        PutWrap(img, cx, cy, Dark(3));
        cx += 1;
        cy += (Hash3(k, 9, seed) & 1u) ? 1 : 0;
    }
    return img;
}

// The crypt's floor where a wall stands above it: the same flagstones in the wall's soft shadow.
Image FlagstonesInShadow() {
    Image img = Flagstones(10);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < T; ++x) {
            const double k = 1.0 - y / 12.0;  // 1 at the wall's foot, 0 where the shadow ends
            if (k * k * 1.2 > Bayer4(x, y) || y < 2) Put(img, x, y, y < 2 ? Dark(1) : (k > 0.6 ? Dark(2) : Dark(3)));
        }
    return img;
}

// The crypt's wall: dressed slate ashlar, capped by broad flat stones.
Image CryptWall() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 101;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            double t;
            uint8_t c;
            if (y < CAP) {
                // the capstones: two to a tile, offset from the blocks below
                const int lx = (x + 10) % 16;
                t = 0.66 + (Hash01((x + 10) / 16, 1, seed) - 0.5) * 0.06 + (TileNoise(x, y, 4, 8, seed) - 0.5) * 0.08;
                if (y == 0) t += 0.1;
                c = lx == 0 ? At(R_SLATE, 5) : Shade(R_SLATE, t, x, y);
            } else {
                const int course = (y - CAP - 1) / 9, ly = (y - CAP - 1) % 9;
                const int shift = (course % 2) * 8;
                const int lx = (x + shift) % 16;
                t = 0.54 - Depth(y) * 0.16 + (Hash01(course, (x + shift) / 16, seed) - 0.5) * 0.10;
                t += (TileNoise(x, y, 4, 8, seed + 3) - 0.5) * 0.06;
                if (ly == 8 || lx == 15)
                    c = Dark(3);  // mortar
                else if (ly == 0 || lx == 0)
                    c = Shade(R_SLATE, t + 0.12, x, y);  // the block's upper and left faces catch the lamp
                else if (ly == 7 || lx == 14)
                    c = Shade(R_SLATE, t - 0.10, x, y);
                else
                    c = Shade(R_SLATE, t, x, y);
            }
            Put(img, x, y, c);
        }
    WallEdges(img, R_SLATE, 0.86);
    // damp: dark streaks running down from the joints, green with slime at their feet
    for (int k = 0; k < 3; ++k) {
        const int x = 3 + static_cast<int>(Hash3(k, 5, seed) % 26);
        for (int y = CAP + 2; y < CAP + 6 + k * 3; ++y) Put(img, x, y, At(R_SLATE, 2));
        Put(img, x, CAP + 6 + k * 3, At(R_SPECTRE, 2));
    }
    return img;
}

// The catacombs: packed earth, trodden smooth, with pebbles.
Image Earth(uint32_t seed) {
    Image img = NoiseTile(R_EARTH, seed, 0.30, 0.18, 2, 16, 0.10);
    for (int k = 0; k < 7; ++k) {  // pebbles
        const int x = static_cast<int>(Hash3(k, 21, seed) % T), y = static_cast<int>(Hash3(k, 22, seed) % T);
        PutWrap(img, x, y, At(R_ROCK, 5));
        PutWrap(img, x + 1, y, At(R_ROCK, 3));
        PutWrap(img, x, y + 1, At(R_EARTH, 1));
        PutWrap(img, x + 1, y + 1, At(R_EARTH, 1));
    }
    return img;
}

// The catacombs' wall: rough-hewn rock laid in uneven courses, topped with rubble.
Image RockWall() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 505;
    // the face: stones of uneven widths in three courses
    const int courses[4] = {CAP + 1, CAP + 7, CAP + 13, BASE};
    for (int k = 0; k < 3; ++k) {
        int x = static_cast<int>(Hash3(k, 1, seed) % 9);
        int i = 0;
        while (x < T + 9) {
            const int w = 7 + static_cast<int>(Hash3(k, 10 + i, seed) % 7);
            const double tone = 0.44 + (Hash01(k, i, seed) - 0.5) * 0.16 - k * 0.05;
            for (int y = courses[k]; y < courses[k + 1]; ++y)
                for (int j = 0; j < w; ++j) {
                    const int px = x + j;
                    const bool edge = j == 0 || y == courses[k];
                    const bool low = j == w - 1 || y == courses[k + 1] - 1;
                    double t = tone + (TileNoise(px, y, 2, 16, seed + 1) - 0.5) * 0.12;
                    if (edge) t += 0.12;
                    if (low) t -= 0.14;
                    PutWrap(img, px, y, Shade(R_ROCK, t, px, y));
                }
            for (int y = courses[k]; y < courses[k + 1]; ++y) PutWrap(img, x + w, y, Dark(2));  // the gap
            x += w + 1;
            ++i;
        }
        for (int px = 0; px < T; ++px) Put(img, px, courses[k + 1] - 1, Dark(3));
    }
    // the top: rubble and earth, lit
    for (int y = 0; y < CAP; ++y)
        for (int x = 0; x < T; ++x) {
            const double n = TileNoise(x, y, 4, 8, seed + 2);
            double t = 0.58 + (n - 0.5) * 0.3;
            if (y == 0) t += 0.08;
            Put(img, x, y, Shade(n > 0.62 ? R_ROCK : R_EARTH, n > 0.62 ? t + 0.06 : t - 0.05, x, y));
        }
    WallEdges(img, R_ROCK, 0.78);
    return img;
}

// The wood: fallen leaves over the earth, russet and gold.
Image LeafFloor() {
    Image img = NoiseTile(R_EARTH, 44, 0.24, 0.16, 2, 16, 0.10);
    const uint32_t seed = 1515;
    // two leaves in each cell of a 6x6 grid, jittered, so the litter lies thick and shows no rows
    for (int k = 0; k < 72; ++k) {
        const int cell = k % 36;
        const int x = (cell % 6) * T / 6 + static_cast<int>(Hash3(k, 1, seed) % 5);
        const int y = (cell / 6) * T / 6 + static_cast<int>(Hash3(k, 2, seed) % 5);
        const int lit = 2 + static_cast<int>(Hash3(k, 4, seed) % 5);
        const bool wide = Hash3(k, 5, seed) & 1u;
        PutWrap(img, x, y, At(R_LEAF, lit + 1));
        PutWrap(img, x + 1, y, At(R_LEAF, lit));
        if (wide) PutWrap(img, x + 2, y + 1, At(R_LEAF, lit - 1));
        PutWrap(img, x, y + 1, At(R_LEAF, lit - 1));
        PutWrap(img, x + 1, y + 1, At(R_LEAF, lit - 2));
        PutWrap(img, x + 1, y + 2, Dark(2));
    }
    return img;
}

// The wood's wall: a thicket of bramble and dead wood, its top lit, its foot black.
Image Thicket() {
    Image img = MakeImage(T, T, Dark(1));
    const uint32_t seed = 202;
    // clumps of leaves, drawn wrapped so the thicket is one mass when tiled; the higher, the lighter
    for (int k = 0; k < 16; ++k) {
        const double cx = Hash3(k, 1, seed) % T, cy = Hash3(k, 2, seed) % 26;
        const double r = 4.5 + (Hash3(k, 3, seed) % 30) / 10.0;
        const double top = 0.62 - cy / 26.0 * 0.34;
        for (int ox = -T; ox <= T; ox += T) ShadedEllipse(img, cx + ox, cy, r, r * 0.8, R_MOSS, top - 0.3, top);
    }
    // autumn in the leaves, twigs, and the dark under the bushes
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            if (Hash01(x, y, seed + 9) < 0.05 && y < 22)
                Put(img, x, y, At(R_LEAF, 3 + static_cast<int>(Hash3(x, y, 4) % 3)));
            if (y >= 24 && Hash01(x, y, seed + 5) < (y - 23) / 8.0) Put(img, x, y, y >= BASE ? Dark(0) : Dark(1));
        }
    for (int k = 0; k < 5; ++k) {
        const int x = static_cast<int>(Hash3(k, 7, seed) % T), y = 6 + static_cast<int>(Hash3(k, 8, seed) % 18);
        for (int i = 0; i < 4; ++i) PutWrap(img, x + i, y + (i + k) % 2, At(R_WOOD, 3));
    }
    return img;
}

// The manor: warm floorboards, four planks to a tile.
Image Floorboards() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 606;
    const int joint[4] = {5, 21, 13, 28};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int plank = y / 8, ly = y % 8;
            const bool after = x >= joint[plank];
            double t = 0.36 + (Hash01(plank, after ? 1 : 0, seed) - 0.5) * 0.12;
            // grain: noise stretched along the plank
            t += (TileNoise(x * 0.25, y * 2.0, 2, 8, seed + static_cast<uint32_t>(plank)) - 0.5) * 0.20;
            uint8_t c;
            if (ly == 7)
                c = Dark(2);
            else if (x == joint[plank])
                c = Dark(3);
            else if (ly == 0)
                c = Shade(R_WOOD, t + 0.10, x, y);
            else if (ly == 6)
                c = Shade(R_WOOD, t - 0.10, x, y);
            else
                c = Shade(R_WOOD, t, x, y);
            Put(img, x, y, c);
        }
    for (int p = 0; p < 4; ++p) {  // nails beside each joint
        Put(img, (joint[p] + 2) % T, p * 8 + 2, At(R_BRASS, 4));
        Put(img, (joint[p] + 2) % T, p * 8 + 5, At(R_BRASS, 3));
    }
    return img;
}

// The manor's wall: red brick under a pale stone coping.
Image BrickWall() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 707;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            uint8_t c;
            if (y < CAP) {
                // the coping: dressed stone, a block to a tile with a thin joint
                double t = 0.62 + (TileNoise(x, y, 4, 8, seed) - 0.5) * 0.08 + (y == 0 ? 0.1 : 0.0);
                c = x == 31 ? At(R_LIME, 3) : Shade(R_LIME, t - (y > CAP - 4 ? 0.1 : 0.0), x, y);
            } else {
                // bricks four rows high, eight wide, a course's joints between the ones above
                const int course = (y - CAP - 1) / 4, ly = (y - CAP - 1) % 4;
                const int shift = (course % 2) * 4;
                const int lx = (x + shift) % 8;
                double t = 0.48 - Depth(y) * 0.16 + (Hash01(course, (x + shift) / 8, seed) - 0.5) * 0.18;
                if (y == CAP + 1 || ly == 3 || lx == 7)
                    c = At(R_LIME, 1);  // mortar
                else
                    c = Shade(R_BRICK, t + (ly == 0 ? 0.1 : 0.0), x, y);
            }
            Put(img, x, y, c);
        }
    WallEdges(img, R_LIME, 0.84);
    return img;
}

// The churchyard: rough grass with lit blades.
Image Grass(uint32_t seed) {
    Image img = NoiseTile(R_MOSS, seed, 0.30, 0.20, 4, 8, 0.1);
    for (int k = 0; k < 46; ++k) {
        const int x = static_cast<int>(Hash3(k, 11, seed) % T), y = static_cast<int>(Hash3(k, 12, seed) % T);
        const int len = 2 + static_cast<int>(Hash3(k, 13, seed) % 3);
        const int lean = static_cast<int>(Hash3(k, 14, seed) % 3) - 1;
        for (int i = 0; i < len; ++i) {
            const double t = 0.34 + 0.32 * (len - i) / len;
            PutWrap(img, x + (i == len - 1 ? lean : 0), y - i, ShadeFlat(R_MOSS, t));
        }
        PutWrap(img, x + 1, y, Dark(2));
    }
    // the odd pale flower
    for (int k = 0; k < 3; ++k)
        PutWrap(img, static_cast<int>(Hash3(k, 31, seed) % T), static_cast<int>(Hash3(k, 32, seed) % T), At(R_LIME, 8));
    return img;
}
Image GrassFloor() { return Grass(1111); }

// The churchyard's wall and the ruined chapel: pale limestone, ivy climbing its face, the top broken.
Image ChapelWall() {
    Image img = MakeImage(T, T);
    const uint32_t seed = 1313;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            uint8_t c;
            if (y < CAP) {
                double t = 0.70 + (TileNoise(x, y, 4, 8, seed) - 0.5) * 0.12 + (y == 0 ? 0.08 : 0.0);
                c = Shade(R_LIME, t, x, y);
            } else {
                // big blocks, two courses, their joints worn
                const int course = (y - CAP - 1) / 9, ly = (y - CAP - 1) % 9;
                const int shift = course % 2 ? 11 : 0;
                const int lx = (x + shift) % 16;
                double t = 0.52 - Depth(y) * 0.18 + (Hash01(course, (x + shift) / 16, seed) - 0.5) * 0.10;
                t += (TileNoise(x, y, 2, 16, seed + 1) - 0.5) * 0.10;
                if (ly == 8 || lx == 15)
                    c = At(R_LIME, 1);
                else if (ly == 0 || lx == 0)
                    c = Shade(R_LIME, t + 0.12, x, y);
                else
                    c = Shade(R_LIME, t, x, y);
            }
            Put(img, x, y, c);
        }
    WallEdges(img, R_LIME, 0.9);
    // ivy: a creeper falling from the cap over the face, leaves in clusters
    for (int k = 0; k < 2; ++k) {
        int x = 6 + k * 15 + static_cast<int>(Hash3(k, 1, seed) % 4);
        for (int y = CAP - 2; y < BASE - 3 - k * 4; ++y) {
            Put(img, x, y, At(R_MOSS, 3));
            if (Hash3(k, y, seed) % 3 == 0) {
                const int side = Hash3(k, y + 50, seed) & 1u ? 1 : -1;
                Put(img, x + side, y, At(R_MOSS, 6));
                Put(img, x + side * 2, y, At(R_MOSS, 4));
                Put(img, x + side, y - 1, At(R_MOSS, 8));
            }
            if (Hash3(k, y + 90, seed) % 4 == 0) x += Hash3(k, y, 7) & 1u ? 1 : -1;
        }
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
                double t = 0.56 - (x - 9) * 0.02 + (Hash01(x, y, 5) - 0.5) * 0.08;
                if (!Get(stone, x - 1, y) || !Get(stone, x, y - 1)) t += 0.2;
                if (!Get(stone, x + 1, y)) t -= 0.24;
                Put(img, x, y, Shade(R_LIME, t, x, y));
            }
    // the base the slab stands on
    FillRect(img, 8, 25, 16, 3, At(R_LIME, 3));
    FillRect(img, 8, 25, 16, 1, At(R_LIME, 6));
    // carved cross and an unreadable name
    FillRect(img, 15, 8, 2, 8, At(R_LIME, 2));
    FillRect(img, 12, 10, 8, 2, At(R_LIME, 2));
    FillRect(img, 16, 8, 1, 8, At(R_LIME, 7));
    FillRect(img, 12, 19, 8, 1, At(R_LIME, 3));
    FillRect(img, 13, 21, 6, 1, At(R_LIME, 3));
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

// Bones left on the catacombs' earth: no skull looking up (that would be a ghost), but the long bones
// of one body scattered, a jaw, a few ribs and rubble, dull in the dust.
Image Bones() {
    Image img = Earth(44);
    for (int k = 0; k < 6; ++k) {  // rubble
        const int x = static_cast<int>(Hash3(k, 1, 1414) % 30), y = static_cast<int>(Hash3(k, 2, 1414) % 30);
        Put(img, x, y, At(R_ROCK, 5));
        Put(img, x + 1, y, At(R_ROCK, 3));
        Put(img, x, y + 1, Dark(2));
    }
    auto bone = [&](int x0, int y0, int x1, int y1) {
        Line(img, x0, y0 + 1, x1, y1 + 1, Dark(2));
        Line(img, x0, y0, x1, y1, At(R_BONE, 5));
        Put(img, x0, y0, At(R_BONE, 7));  // the knuckle ends
        Put(img, x0 - 1, y0, At(R_BONE, 4));
        Put(img, x1, y1, At(R_BONE, 7));
        Put(img, x1 + 1, y1, At(R_BONE, 4));
    };
    bone(5, 8, 14, 11);
    bone(19, 24, 27, 19);
    bone(7, 25, 12, 27);
    // the jaw, on its side
    Line(img, 21, 8, 25, 9, At(R_BONE, 5));
    Line(img, 25, 9, 26, 6, At(R_BONE, 4));
    Put(img, 22, 9, Dark(2));
    Put(img, 24, 10, Dark(2));
    // three ribs
    for (int i = 0; i < 3; ++i) {
        Put(img, 13 + i * 2, 17, At(R_BONE, 4));
        Put(img, 14 + i * 2, 18, At(R_BONE, 5));
        Put(img, 14 + i * 2, 19, At(R_BONE, 3));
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
            double t = 0.44 + (TileNoise(x, y, 4, 8, seed) - 0.5) * 0.08;
            uint8_t c;
            if (edge == 0) {
                c = Dark(2);  // the joint between the plinth and the floor
            } else if (edge == 1) {
                const bool lit = x == 1 || y == 1;
                const bool shaded = x == T - 2 || y == T - 2;
                c = ShadeFlat(R_ROCK, lit && !shaded ? 0.68 : (shaded && !lit ? 0.22 : 0.44));
            } else if (edge == 2) {
                const bool lit = x == 2 || y == 2;
                const bool shaded = x == T - 3 || y == T - 3;
                c = ShadeFlat(R_ROCK, lit && !shaded ? 0.56 : (shaded && !lit ? 0.30 : 0.44));
            } else {
                c = Shade(R_ROCK, t, x, y);
            }
            Put(img, x, y, c);
        }
    // worn corners and a hairline crack on the top
    for (const auto& p : {std::array<int, 2>{1, 1}, {T - 2, 1}, {1, T - 2}, {T - 2, T - 2}})
        Put(img, p[0], p[1], Dark(3));
    int cx = 20, cy = 3;
    for (int k = 0; k < 4; ++k) Put(img, cx + k, cy + (k > 1 ? 1 : 0), At(R_ROCK, 2));
    return img;
}

// The chest of the searched objects on its plinth. state 0 sealed, 1 opened and empty, 2 opened and
// full of light (the exit). The brass is dull and flat: bright single pixels would glitter where the
// edge of the light lets every other pixel through.
Image Chest(int state) {
    Image img = Plinth();
    ShadowEllipse(img, 16.5, 26.5, 11.5, 2, Dark(3));
    const int x0 = 4, x1 = 27;  // inclusive
    // front face of the body
    for (int y = 15; y <= 27; ++y)
        for (int x = x0; x <= x1; ++x) {
            double t = 0.30 + (TileNoise(x * 0.3, y, 2, 16, 9) - 0.5) * 0.10 - (y - 15) * 0.010;
            if (y == 21) t -= 0.2;  // plank seam
            Put(img, x, y, Shade(R_WOOD, t, x, y));
        }
    for (int y = 15; y <= 27; ++y) {
        Put(img, x0, y, At(R_WOOD, 7));
        Put(img, x1, y, At(R_WOOD, 2));
    }
    // brass corners and bands
    for (int bx : {x0 + 4, x1 - 4})
        for (int y = 15; y <= 27; ++y) {
            Put(img, bx, y, At(R_BRASS, 6));
            Put(img, bx + 1, y, At(R_BRASS, 4));
        }
    FillRect(img, x0, 26, x1 - x0 + 1, 2, At(R_BRASS, 3));
    FillRect(img, x0, 26, x1 - x0 + 1, 1, At(R_BRASS, 5));
    if (state == 0) {
        // closed lid seen from above: a rounded lighter top
        for (int y = 6; y <= 14; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double arch = 1.0 - ((y - 6) / 8.0);
                double t = 0.36 + arch * 0.14 + (TileNoise(x * 0.3, y, 2, 16, 19) - 0.5) * 0.08;
                if (y == 6) t += 0.12;
                if (y == 14) t = 0.18;
                Put(img, x, y, Shade(R_WOOD, t, x, y));
            }
        for (int bx : {x0 + 4, x1 - 4})
            for (int y = 6; y <= 14; ++y) {
                Put(img, bx, y, At(R_BRASS, y < 9 ? 7 : 6));
                Put(img, bx + 1, y, At(R_BRASS, 4));
            }
        // lock plate
        FillRect(img, 13, 12, 6, 6, At(R_BRASS, 5));
        FillRect(img, 13, 12, 6, 1, At(R_BRASS, 7));
        Put(img, 15, 14, Dark(0));
        Put(img, 16, 14, Dark(0));
        Put(img, 15, 15, Dark(0));
        // the seal: a paper charm with a red mark hanging over the lock
        FillRect(img, 14, 16, 4, 9, At(R_BONE, 8));
        FillRect(img, 17, 16, 1, 9, At(R_BONE, 6));
        FillRect(img, 15, 18, 2, 2, At(R_BLOOD, 2));
        Put(img, 15, 21, At(R_BLOOD, 2));
        Put(img, 16, 22, At(R_BLOOD, 2));
        Put(img, 15, 23, At(R_BLOOD, 1));
        FillRect(img, 14, 25, 4, 1, At(R_BONE, 4));
    } else {
        // lid thrown back: its underside shows as a thin dark strip above the opening
        for (int y = PLINTH_RING; y <= 6; ++y)
            for (int x = x0; x <= x1; ++x) {
                double t = 0.22 + (y - PLINTH_RING) * 0.03;
                if (y == PLINTH_RING) t = 0.5;
                Put(img, x, y, Shade(R_WOOD, t, x, y));
            }
        for (int bx : {x0 + 4, x1 - 4})
            for (int y = PLINTH_RING; y <= 6; ++y) Put(img, bx, y, At(R_BRASS, 4));
        // rim of the opening
        for (int x = x0; x <= x1; ++x) {
            Put(img, x, 7, At(R_WOOD, 8));
            Put(img, x, 14, At(R_WOOD, 9));
        }
        for (int y = 7; y <= 14; ++y) {
            Put(img, x0, y, At(R_WOOD, 8));
            Put(img, x1, y, At(R_WOOD, 5));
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
        FillRect(img, 13, 13, 6, 4, At(R_BRASS, 4));  // the hasp hangs open
        FillRect(img, 13, 13, 6, 1, At(R_BRASS, 6));
        if (state == 1) {
            // the torn seal lies on the plinth
            FillRect(img, 24, 27, 3, 2, At(R_BONE, 6));
            Put(img, 25, 27, At(R_BLOOD, 2));
            FillRect(img, 3, 27, 2, 2, At(R_BONE, 5));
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

}  // namespace

Image DrawTile(int code) {
    switch (code) {
    case 0: return Flagstones(10);
    case 1: return CryptWall();
    case 2: return Thicket();
    case 3: return Gravestone();
    case 4: return Earth(44);
    case 5: return RockWall();
    case 6: return Floorboards();
    case 7: return BrickWall();
    case 8: return Chest(0);
    case 9: return Chest(1);
    case 10: return Chest(2);
    case 11: return GrassFloor();
    case 12: return FlagstonesInShadow();
    case 13: return ChapelWall();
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
