/*
 * Builds the one table of 256 colours and offers the arithmetic for choosing entries in it. Build
 * gives the single entries their colours and FillRamp the runs between them; GamePalette keeps the
 * result. At, Shade, ShadeFlat and Dark work on indices alone and never read a colour, so they
 * depend on each ramp running from dark to light. Nearest goes the other way, from a colour to an
 * index.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace {

struct Key {
    double r, g, b;
};

// Fills a ramp through three key colours: the darkest, a middle one and the lightest, with a gentle
// curve so that the dark end has more steps (the game spends most of its time in shadow).
void FillRamp(Palette& pal, Ramp ramp, Key dark, Key mid, Key light) {
    // The first entry is exactly dark and the last exactly light. In a ramp of 5, entry 2 has t =
    // 0.5 and u of about 0.45, so it lies some 90% of the way from dark to mid, not on mid itself.
    for (int i = 0; i < ramp.count; ++i) {
        const double t = ramp.count == 1 ? 1.0 : static_cast<double>(i) / (ramp.count - 1);
        const double u = std::pow(t, 1.15);
        Key c;
        if (u < 0.5) {
            const double k = u / 0.5;
            c = {dark.r + (mid.r - dark.r) * k, dark.g + (mid.g - dark.g) * k, dark.b + (mid.b - dark.b) * k};
        } else {
            const double k = (u - 0.5) / 0.5;
            c = {mid.r + (light.r - mid.r) * k, mid.g + (light.g - mid.g) * k, mid.b + (light.b - mid.b) * k};
        }
        // Rounds before narrowing; the long bounds match what lround returns, as clamp needs one
        // type.
        auto ch = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        pal[static_cast<size_t>(ramp.first + i)] = {ch(c.r), ch(c.g), ch(c.b)};
    }
}

// The ramps and single entries do not overlap and together fill all 256 places, so the order of
// the calls is free. Lengthening a ramp in the header without moving its neighbours would make a
// later call overwrite entries of an earlier one.
Palette Build() {
    Palette pal{};
    pal[0] = {0, 0, 0};
    // The dark block: every entry is its own shade of cold shadow; 3 and 6 have fixed jobs.
    pal[1] = {12, 9, 16};   // outline
    pal[2] = {20, 16, 24};  // cast shadow
    pal[3] = {30, 25, 30};  // dark floor: the play view while a stage fades in
    pal[4] = {25, 20, 27};
    pal[5] = {38, 32, 38};
    pal[6] = {3, 2, 4};  // start-up screen
    pal[7] = {48, 40, 46};
    pal[8] = {7, 5, 10};

    FillRamp(pal, R_STONE, {18, 17, 24}, {78, 76, 88}, {196, 192, 196});
    FillRamp(pal, R_EARTH, {22, 15, 11}, {94, 68, 46}, {186, 156, 116});
    FillRamp(pal, R_WOOD, {28, 15, 9}, {116, 66, 34}, {214, 156, 92});
    FillRamp(pal, R_MOSS, {10, 19, 12}, {48, 86, 40}, {156, 196, 96});
    FillRamp(pal, R_LAMP, {64, 22, 4}, {226, 126, 32}, {255, 252, 214});
    FillRamp(pal, R_GHOST, {14, 24, 46}, {92, 148, 198}, {232, 248, 255});
    FillRamp(pal, R_SPECTRE, {10, 30, 26}, {70, 170, 134}, {208, 255, 228});
    FillRamp(pal, R_BLOOD, {32, 5, 7}, {148, 22, 22}, {255, 128, 104});
    FillRamp(pal, R_BONE, {42, 36, 30}, {160, 150, 122}, {252, 246, 222});
    FillRamp(pal, R_VIOLET, {22, 11, 32}, {104, 62, 140}, {218, 186, 244});
    FillRamp(pal, R_SCARLET, {52, 8, 12}, {196, 38, 30}, {255, 132, 84});
    FillRamp(pal, R_BRASS, {42, 27, 7}, {172, 130, 42}, {255, 232, 144});
    FillRamp(pal, R_CLOAK, {11, 14, 31}, {42, 60, 112}, {124, 152, 204});
    FillRamp(pal, R_SKIN, {52, 25, 19}, {192, 122, 92}, {255, 214, 182});

    pal[PAL_MASK] = {1, 1, 2};
    pal[PAL_UI_OUTLINE] = {16, 12, 20};
    FillRamp(pal, U_WHITE, {62, 57, 54}, {170, 162, 150}, {255, 251, 236});
    FillRamp(pal, U_AMBER, {92, 42, 9}, {236, 150, 44}, {255, 242, 172});
    FillRamp(pal, U_RED, {82, 11, 12}, {196, 34, 30}, {255, 114, 92});
    FillRamp(pal, U_BLUE, {31, 51, 82}, {104, 160, 212}, {204, 236, 255});
    FillRamp(pal, U_GREY, {33, 31, 38}, {88, 86, 96}, {152, 150, 162});
    FillRamp(pal, U_GREEN, {30, 82, 52}, {82, 172, 112}, {182, 242, 202});
    return pal;
}

}  // namespace

const Palette& GamePalette() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Palette pal = Build();
    return pal;
}

// Clamping keeps a too large or negative step inside its own ramp, so it cannot slip into the next
// ramp's colours.
uint8_t At(Ramp r, int i) { return static_cast<uint8_t>(r.first + std::clamp(i, 0, r.count - 1)); }

uint8_t Shade(Ramp r, double t, int x, int y) {
    const double pos = std::clamp(t, 0.0, 1.0) * (r.count - 1);
    int base = static_cast<int>(std::floor(pos));
    const double frac = pos - base;
    // With 12 entries and t = 0.5, pos is 5.5: pixels whose threshold is below 0.5 take entry 6,
    // the others entry 5. A whole pos has no fraction to dither and stays flat.
    if (frac > Bayer4(x, y)) ++base;
    return At(r, base);
}

uint8_t ShadeFlat(Ramp r, double t) {
    return At(r, static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (r.count - 1))));
}

uint8_t Dark(int k) {
    // Indices sorted by the colours set in Build, from {3, 2, 4} up to {48, 40, 46}. Changing one
    // of those colours may call for a new order here.
    static const uint8_t order[8] = {6, 8, 1, 2, 4, 3, 5, 7};
    return order[std::clamp(k, 0, 7)];
}

uint8_t Nearest(const Palette& pal, int r, int g, int b, int first, int last) {
    long best = -1;
    int bestIndex = first;
    for (int i = first; i <= last; ++i) {
        const Rgb& c = pal[static_cast<size_t>(i)];
        const long dr = c.r - r, dg = c.g - g, db = c.b - b;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // A negative best means nothing has been compared yet. The strict comparison keeps the
        // earlier index on a tie, and an empty range returns first.
        if (best < 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return static_cast<uint8_t>(bestIndex);
}
