#include "palette.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "art.h"

namespace {

struct Key {
    double r, g, b;
};

uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Fills a ramp through three key colours: the darkest, a middle one and the lightest, with a gentle
// curve so that the dark end has more steps (the game spends most of its time in shadow).
void FillRamp(Palette& pal, Ramp ramp, Key dark, Key mid, Key light) {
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
        pal[static_cast<size_t>(ramp.first + i)] = {Channel(c.r), Channel(c.g), Channel(c.b)};
    }
}

long Distance(const Key& a, const Key& b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::lround(3 * dr * dr + 4 * dg * dg + 2 * db * db);
}

// The colours a ghost shows over the floors: the mean of each of its fading pixels with the floor
// pixel under it, over every floor tile the player walks on.
std::vector<Key> GhostOverFloors(const Palette& pal, int appearance) {
    const Image sheet = DrawEnemySheet();
    std::vector<Image> floors;
    for (int code : {0, 4, 6, 11, 12, 14, 15}) floors.push_back(DrawTile(code));
    std::vector<Key> means;
    for (int row = 0; row < 4; ++row)
        for (int cell = 1; cell <= 2; ++cell)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint8_t s = Get(sheet, (appearance * 4 + cell) * 32 + x, row * 32 + y);
                    if (s == 0 || s > FADE_LAST) continue;
                    const Rgb& a = pal[s];
                    for (const Image& f : floors) {
                        const Rgb& b = pal[Get(f, x, y)];
                        means.push_back({(a.r + b.r) / 2.0, (a.g + b.g) / 2.0, (a.b + b.b) / 2.0});
                    }
                }
    return means;
}

// The ghost's own mean colour (its fading pixels).
Key GhostColour(const Palette& pal, int appearance) {
    const Image sheet = DrawEnemySheet();
    Key sum{0, 0, 0};
    int n = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = appearance * 128; x < appearance * 128 + 128; ++x) {
            const uint8_t s = Get(sheet, x, y);
            if (s == 0 || s > FADE_LAST) continue;
            sum = {sum.r + pal[s].r, sum.g + pal[s].g, sum.b + pal[s].b};
            ++n;
        }
    return n ? Key{sum.r / n, sum.g / n, sum.b / n} : sum;
}

// A half-tone leant towards the ghost's own hue: the colour the ghost's own shade would have at the
// same brightness, mixed in by `lean`. The table then picks it for the true mean, and a blue ghost
// over brown earth stays blue rather than turning the grey of the arithmetic.
Key Lean(const Key& c, const Key& ghost, double lean) {
    auto luma = [](const Key& k) { return 0.299 * k.r + 0.587 * k.g + 0.114 * k.b; };
    const double scale = luma(ghost) > 0 ? luma(c) / luma(ghost) : 0;
    const Key g{ghost.r * scale, ghost.g * scale, ghost.b * scale};
    return {c.r + (g.r - c.r) * lean, c.g + (g.g - c.g) * lean, c.b + (g.b - c.b) * lean};
}

// k colours that stand for the samples (k-means, started from brightness quantiles, a fixed number of
// rounds: the same result on every run).
std::vector<Key> Cluster(std::vector<Key> samples, int k) {
    auto luma = [](const Key& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    std::stable_sort(samples.begin(), samples.end(), [&](const Key& a, const Key& b) { return luma(a) < luma(b); });
    std::vector<Key> centres;
    for (int i = 0; i < k; ++i) centres.push_back(samples[(samples.size() * (2 * i + 1)) / (2 * k)]);
    for (int round = 0; round < 16; ++round) {
        std::vector<Key> sum(centres.size(), Key{0, 0, 0});
        std::vector<int> count(centres.size(), 0);
        for (const Key& s : samples) {
            size_t best = 0;
            for (size_t c = 1; c < centres.size(); ++c)
                if (Distance(s, centres[c]) < Distance(s, centres[best])) best = c;
            sum[best].r += s.r;
            sum[best].g += s.g;
            sum[best].b += s.b;
            ++count[best];
        }
        for (size_t c = 0; c < centres.size(); ++c)
            if (count[c] > 0) centres[c] = {sum[c].r / count[c], sum[c].g / count[c], sum[c].b / count[c]};
    }
    std::stable_sort(centres.begin(), centres.end(), [&](const Key& a, const Key& b) { return luma(a) < luma(b); });
    return centres;
}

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

    FillRamp(pal, R_SLATE, {16, 20, 30}, {70, 82, 102}, {176, 190, 208});
    FillRamp(pal, R_EARTH, {22, 15, 11}, {94, 68, 46}, {186, 156, 116});
    FillRamp(pal, R_ROCK, {26, 22, 18}, {92, 80, 64}, {178, 164, 136});
    FillRamp(pal, R_WOOD, {30, 16, 9}, {122, 72, 38}, {222, 170, 104});
    FillRamp(pal, R_BRICK, {40, 14, 12}, {136, 52, 38}, {222, 130, 96});
    FillRamp(pal, R_LIME, {40, 38, 32}, {150, 144, 124}, {240, 234, 212});
    FillRamp(pal, R_MOSS, {10, 20, 12}, {50, 92, 42}, {160, 206, 104});
    FillRamp(pal, R_LEAF, {40, 14, 6}, {164, 70, 22}, {250, 190, 80});
    FillRamp(pal, R_LAMP, {64, 22, 4}, {226, 126, 32}, {255, 252, 214});
    FillRamp(pal, R_GHOST, {18, 32, 62}, {92, 148, 208}, {232, 248, 255});
    FillRamp(pal, R_SPECTRE, {10, 34, 28}, {70, 176, 134}, {208, 255, 228});
    FillRamp(pal, R_VIOLET, {24, 12, 36}, {110, 64, 150}, {222, 190, 248});
    FillRamp(pal, R_BONE, {44, 38, 32}, {164, 154, 126}, {252, 246, 222});
    FillRamp(pal, R_SCARLET, {52, 8, 12}, {196, 38, 30}, {255, 132, 84});
    FillRamp(pal, R_BRASS, {42, 27, 7}, {172, 130, 42}, {255, 232, 144});
    FillRamp(pal, R_SKIN, {60, 30, 22}, {192, 122, 92}, {255, 214, 182});
    FillRamp(pal, R_BLOOD, {40, 6, 8}, {150, 24, 24}, {230, 80, 64});

    pal[PAL_MASK] = {1, 1, 2};
    pal[PAL_UI_OUTLINE] = {16, 12, 20};
    FillRamp(pal, U_AMBER, {92, 42, 9}, {236, 150, 44}, {255, 242, 172});
    FillRamp(pal, U_WHITE, {70, 64, 60}, {170, 162, 150}, {255, 251, 236});
    FillRamp(pal, U_RED, {110, 24, 16}, {204, 58, 34}, {255, 150, 100});
    FillRamp(pal, U_ICE, {46, 92, 126}, {110, 178, 220}, {226, 250, 255});
    FillRamp(pal, U_GREEN, {36, 104, 66}, {84, 196, 124}, {214, 255, 222});
    FillRamp(pal, U_VIOLET, {84, 48, 124}, {150, 100, 210}, {236, 210, 255});
    FillRamp(pal, U_GREY, {33, 31, 38}, {46, 44, 53}, {124, 120, 134});
    FillRamp(pal, U_SKIN, {134, 76, 52}, {214, 150, 110}, {255, 218, 186});
    FillRamp(pal, U_BRASS, {112, 78, 24}, {184, 138, 52}, {246, 212, 118});

    // The ghosts' half-tones, most for the pale shade and the wraith, whose tints the floors pull
    // towards grey; the skull is bone-white and needs fewer.
    const int counts[3] = {9, 7, 10};
    int next = R_TINT.first;
    std::set<std::array<uint8_t, 3>> used;
    for (int i = 1; i < 256; ++i)
        used.insert({pal[static_cast<size_t>(i)].r, pal[static_cast<size_t>(i)].g, pal[static_cast<size_t>(i)].b});
    for (int a = 0; a < 3; ++a)
        for (const Key& mean : Cluster(GhostOverFloors(pal, a), counts[a])) {
            const Key c = Lean(mean, GhostColour(pal, a), 0.35);
            Rgb v{Channel(c.r), Channel(c.g), Channel(c.b)};
            while (!used.insert({v.r, v.g, v.b}).second) v.b = static_cast<uint8_t>(v.b + 1);  // never a repeat
            pal[static_cast<size_t>(next++)] = v;
        }
    return pal;
}

}  // namespace

const Palette& GamePalette() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Palette pal = Build();
    return pal;
}

double Luma(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
