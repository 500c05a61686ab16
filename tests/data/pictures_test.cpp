// The generated pictures: sizes and formats the game reads, one palette for all, the cells and
// rectangles the game copies, the colour ranges that must or must not fade, the translucency table
// built from the palette, and what keeps them readable in play: the figures against the floors, the
// figures' never-fading accents in the dark, the ghosts' hues over the floors, the blur of the death
// sequence.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_files.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace datafiles;

const fs::path GAME = VELMORA_GAME_DIR;

Bitmap Load(const char8_t* name) { return ParseBmp(ReadAll(GAME / "bmp" / fs::path(name))); }

bool InkIn(const Bitmap& b, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (b.At(i, j) != 0) return true;
    return false;
}

// Every non-zero index in the rectangle lies in first..last.
bool ColoursWithin(const Bitmap& b, int x, int y, int w, int h, int first, int last) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const int v = b.At(i, j);
            if (v != 0 && (v < first || v > last)) return false;
        }
    return true;
}

const Bitmap& Chips() {
    static const Bitmap chips = Load(u8"マップチップ.bmp");
    return chips;
}

const Bytes& BlendTable() {
    static const Bytes table = ReadAll(GAME / "bmp" / fs::path(u8"新半透明パレット.dat"));
    return table;
}

// Pixel (x, y) of the tile of a code.
uint8_t TilePixel(int code, int x, int y) { return Chips().At((code % 8) * 32 + x, (code / 8) * 32 + y); }

// The plain floors the player walks on: passable codes other than the opened objects and the bones
// (a decoration, bright in its own right).
std::vector<int> Floors() {
    std::vector<int> floors;
    for (int code = 0; code < 16; ++code)
        if (!Blocks(static_cast<uint8_t>(code)) && code != 9 && code != 10 && code != 14) floors.push_back(code);
    return floors;
}

double Luma(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The tiles the player can stand on: every code whose attribute is 0, the opened objects included.
std::vector<int> PassableTiles() {
    std::vector<int> tiles;
    for (int code = 0; code < 16; ++code)
        if (!Blocks(static_cast<uint8_t>(code))) tiles.push_back(code);
    return tiles;
}

// At the darkest light (level 10) every fading channel is at most 9; what still shows is an entry of
// 217..255 at least this bright.
constexpr double SEEN_IN_THE_DARK = 40.0;

bool SeenInTheDark(const std::array<Rgb, 256>& pal, uint8_t v) { return v >= 217 && Luma(pal[v]) >= SEEN_IN_THE_DARK; }

TEST(DataPictures, EveryBitmapHasItsSizeAndTheGamePalette) {
    struct Row {
        const char8_t* name;
        int w, h;
    };
    const Row rows[] = {
        {u8"文字.bmp", 128, 48},      {u8"マップチップ.bmp", 256, 64}, {u8"キャラ.bmp", 192, 128},
        {u8"敵キャラ.bmp", 384, 128}, {u8"アクセサリ.bmp", 320, 128},  {u8"タイトル.bmp", 160, 160},
        {u8"固定文字.bmp", 96, 64},   {u8"円形マスク.bmp", 320, 240},
    };
    const Bitmap palette = Load(u8"アクセサリ.bmp");
    ASSERT_EQ(palette.error, "");
    for (const Row& r : rows) {
        const Bitmap b = Load(r.name);
        SCOPED_TRACE(reinterpret_cast<const char*>(r.name));
        ASSERT_EQ(b.error, "");
        EXPECT_EQ(b.width, r.w);
        EXPECT_EQ(b.height, r.h);
        EXPECT_TRUE(b.palette == palette.palette);
    }
    const Bitmap icon = ParseBmp(ReadAll(GAME / "icon" / "velmora.bmp"));
    ASSERT_EQ(icon.error, "");
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    EXPECT_TRUE(icon.palette == palette.palette);
}

TEST(DataPictures, PaletteKeepsTheEntriesTheGameReliesOn) {
    const Bitmap b = Load(u8"アクセサリ.bmp");
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(b.palette[0], (Rgb{0, 0, 0}));
    // 6 fills the screen at start-up: black or nearly so; 3 is a dark floor colour
    EXPECT_LE(b.palette[6].r + b.palette[6].g + b.palette[6].b, 24);
    EXPECT_LE(std::max({b.palette[3].r, b.palette[3].g, b.palette[3].b}), 72);
    EXPECT_GT(b.palette[3].r + b.palette[3].g + b.palette[3].b, b.palette[6].r + b.palette[6].g + b.palette[6].b);
    // no colour twice among 1..255, so a blend of an entry with itself can give the entry back
    std::set<std::array<int, 3>> seen;
    for (int i = 1; i < 256; ++i) {
        const Rgb c = b.palette[static_cast<size_t>(i)];
        EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << "entry " << i << " repeats an earlier colour";
    }
}

// Runs check(left, top, cell) on each 32x32 cell of the player's sheet (4 rows of 6 cells), each under
// its own trace.
template <typename Check>
void ForEachPlayerCell(Check check) {
    for (int row = 0; row < 4; ++row)
        for (int cell = 0; cell < 6; ++cell) {
            SCOPED_TRACE("player row " + std::to_string(row) + " cell " + std::to_string(cell));
            check(cell * 32, row * 32, cell);
        }
}

TEST(DataPictures, SheetCellsHoldTheirPictures) {
    const Bitmap player = Load(u8"キャラ.bmp");
    ASSERT_EQ(player.error, "");
    ForEachPlayerCell([&player](int left, int top, int) {
        EXPECT_TRUE(InkIn(player, left, top, 32, 32));
        // the feet stand at the bottom of the cell, where the collision box is
        EXPECT_TRUE(InkIn(player, left + 8, top + 28, 16, 4));
        EXPECT_FALSE(InkIn(player, left, top, 32, 1)) << "figure touches the top of its cell";
    });
    const Bitmap enemies = Load(u8"敵キャラ.bmp");
    ASSERT_EQ(enemies.error, "");
    for (int appearance = 0; appearance < 3; ++appearance)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE("enemy " + std::to_string(appearance) + " row " + std::to_string(row) + " column " +
                             std::to_string(col));
                EXPECT_TRUE(InkIn(enemies, (appearance * 4 + col) * 32, row * 32, 32, 32));
                // enemies blend with the floor and fade with it: never-fading accents are a small part
                int ink = 0, fixed = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint8_t v = enemies.At((appearance * 4 + col) * 32 + x, row * 32 + y);
                        ink += v != 0;
                        fixed += v > 216;
                    }
                EXPECT_LE(fixed * 4, ink) << fixed << " of " << ink << " pixels never fade";
            }
    // the two animated cells differ, or the enemy would stand still
    for (int appearance = 0; appearance < 3; ++appearance) {
        bool differ = false;
        for (int y = 0; y < 32 && !differ; ++y)
            for (int x = 0; x < 32; ++x)
                if (enemies.At((appearance * 4 + 1) * 32 + x, y) != enemies.At((appearance * 4 + 2) * 32 + x, y)) {
                    differ = true;
                    break;
                }
        EXPECT_TRUE(differ) << "enemy " << appearance;
    }
}

TEST(DataPictures, MapChipsAreSixteenDistinctOpaqueTiles) {
    const Bitmap chips = Load(u8"マップチップ.bmp");
    ASSERT_EQ(chips.error, "");
    std::set<std::vector<uint8_t>> tiles;
    for (int code = 0; code < 16; ++code) {
        std::vector<uint8_t> t;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) t.push_back(chips.At((code % 8) * 32 + x, (code / 8) * 32 + y));
        // tiles are copied without a key and fade with the light
        EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](uint8_t v) { return v == 0 || v > 216; })) << "tile " << code;
        EXPECT_TRUE(tiles.insert(t).second) << "tile " << code << " repeats another";
    }
}

// The objects are scattered over every floor, so the three object tiles stand on one base (a plinth
// that fills the tile): its outer three pixels are the same in all of them.
TEST(DataPictures, TheThreeObjectTilesShareTheirBase) {
    ASSERT_EQ(Chips().error, "");
    int ring = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (std::min({x, y, 31 - x, 31 - y}) >= 3) continue;
            ++ring;
            ASSERT_EQ(TilePixel(9, x, y), TilePixel(8, x, y)) << "opened object at " << x << "," << y;
            ASSERT_EQ(TilePixel(10, x, y), TilePixel(8, x, y)) << "exit at " << x << "," << y;
        }
    EXPECT_EQ(ring, 32 * 32 - 26 * 26);
}

// At the darkest light the world goes black; what the lamp never lets go of keeps the figures'
// shapes: every cell of the player shows at least 30 pixels in bright never-fading colours, though most
// of the figure fades, and the four facings show them in different places, so which way it faces can
// still be told.
TEST(DataPictures, ThePlayerStaysReadableInTheDark) {
    const Bitmap player = Load(u8"キャラ.bmp");
    ASSERT_EQ(player.error, "");
    std::array<std::set<int>, 4> standing;
    ForEachPlayerCell([&](int left, int top, int cell) {
        int seen = 0, ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t v = player.At(left + x, top + y);
                ink += v != 0;
                if (!SeenInTheDark(player.palette, v)) continue;
                ++seen;
                if (cell == 1) standing[static_cast<size_t>(top / 32)].insert(y * 32 + x);
            }
        EXPECT_GE(seen, 30) << "pixels seen in the dark";
        EXPECT_LE(seen * 2, ink) << "most of the figure should fade with the light";
    });
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b) {
            std::vector<int> differ;
            std::set_symmetric_difference(standing[a].begin(), standing[a].end(), standing[b].begin(),
                                          standing[b].end(), std::back_inserter(differ));
            EXPECT_GE(differ.size(), 20u) << "facing rows " << a << " and " << b << " look alike in the dark";
        }
}

// A ghost is drawn through the translucency table, so its accents must come through it: every cell of
// every ghost, over every tile the player can stand on, keeps at least 6 pixels seen in the dark.
TEST(DataPictures, EveryGhostStaysReadableInTheDarkOverEveryFloor) {
    const Bitmap enemies = Load(u8"敵キャラ.bmp");
    ASSERT_EQ(enemies.error, "");
    ASSERT_EQ(Chips().error, "");
    ASSERT_EQ(BlendTable().size(), 65536u);
    const auto& pal = Chips().palette;
    for (int column = 0; column < 12; ++column)
        for (int row = 0; row < 4; ++row)
            for (int floor : PassableTiles()) {
                int seen = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint8_t s = enemies.At(column * 32 + x, row * 32 + y);
                        if (s != 0 && SeenInTheDark(pal, BlendTable()[TilePixel(floor, x, y) * 256u + s])) ++seen;
                    }
                EXPECT_GE(seen, 6) << "enemy column " << column << " row " << row << " over tile " << floor;
            }
}

// Hue (degrees) and saturation (0..1) of a colour.
std::array<double, 2> HueAndSaturation(double r, double g, double b) {
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi <= 0 || hi == lo) return {0, 0};
    double h = hi == r ? (g - b) / (hi - lo) : (hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo));
    h *= 60;
    if (h < 0) h += 360;
    return {h, (hi - lo) / hi};
}

// The blue shade and the violet wraith keep their colour over every floor: through the table, the mean
// of a ghost's fading pixels stays within 45 degrees of the ghost's own hue and does not turn grey.
TEST(DataPictures, TintedGhostsKeepTheirHueOverEveryFloor) {
    const Bitmap enemies = Load(u8"敵キャラ.bmp");
    ASSERT_EQ(enemies.error, "");
    ASSERT_EQ(Chips().error, "");
    ASSERT_EQ(BlendTable().size(), 65536u);
    const auto& pal = Chips().palette;
    for (int appearance : {0, 2}) {
        auto meanHue = [&](int floor) {
            std::array<double, 3> sum{};
            int n = 0;
            for (int row = 0; row < 4; ++row)
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint8_t s = enemies.At((appearance * 4 + 1) * 32 + x, row * 32 + y);
                        if (s == 0 || s > 216) continue;
                        const Rgb c = pal[floor < 0 ? s : BlendTable()[TilePixel(floor, x, y) * 256u + s]];
                        sum = {sum[0] + c.r, sum[1] + c.g, sum[2] + c.b};
                        ++n;
                    }
            return HueAndSaturation(sum[0] / n, sum[1] / n, sum[2] / n);
        };
        const auto own = meanHue(-1);
        for (int floor : Floors()) {
            SCOPED_TRACE("enemy " + std::to_string(appearance) + " over tile " + std::to_string(floor));
            const auto shown = meanHue(floor);
            const double turn = std::abs(shown[0] - own[0]);
            EXPECT_LE(std::min(turn, 360 - turn), 45.0) << "hue " << shown[0] << " for its own " << own[0];
            EXPECT_GE(shown[1], 0.12) << "saturation";
        }
    }
}

// In the dark the figures must not melt into the floor: over every floor, the player's walking picture
// and every enemy as the game draws it (through the translucency table) are clearly brighter, on
// average, than the floor under them.
TEST(DataPictures, ThePlayerAndTheEnemiesStandOutOnEveryFloor) {
    const Bitmap player = Load(u8"キャラ.bmp");
    const Bitmap enemies = Load(u8"敵キャラ.bmp");
    ASSERT_EQ(player.error, "");
    ASSERT_EQ(enemies.error, "");
    ASSERT_EQ(Chips().error, "");
    ASSERT_EQ(BlendTable().size(), 65536u);
    const auto& pal = Chips().palette;
    struct Figure {
        const char* what;
        const Bitmap& sheet;
        int column;
        bool blended;
    };
    const Figure figures[] = {{"player", player, 1, false},
                              {"pale shade", enemies, 1, true},
                              {"burning skull", enemies, 5, true},
                              {"wraith", enemies, 9, true}};
    for (const Figure& f : figures)
        for (int row = 0; row < 4; ++row)
            for (int floor : Floors()) {
                SCOPED_TRACE(std::string(f.what) + " row " + std::to_string(row) + " on tile " + std::to_string(floor));
                double figure = 0, under = 0;
                int n = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint8_t s = f.sheet.At(f.column * 32 + x, row * 32 + y);
                        if (s == 0) continue;
                        const uint8_t d = TilePixel(floor, x, y);
                        const uint8_t shown = f.blended ? BlendTable()[static_cast<size_t>(d) * 256 + s] : s;
                        figure += Luma(pal[shown]);
                        under += Luma(pal[d]);
                        ++n;
                    }
                ASSERT_GT(n, 0);
                EXPECT_GE((figure - under) / n, 15.0) << "mean brightness " << figure / n << " over " << under / n;
            }
}

// The game's smoothing of an n x n picture, `passes` times: row by row, each pixel blended in turn with
// the one above (already smoothed), below, to the left (already smoothed) and to the right.
void Smooth(std::vector<uint8_t>& p, int n, const Bytes& table, int passes) {
    auto at = [&](int x, int y) -> uint8_t& { return p[static_cast<size_t>(y * n + x)]; };
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                uint8_t v = at(x, y);
                if (y > 0) v = table[static_cast<size_t>(v) * 256 + at(x, y - 1)];
                if (y < n - 1) v = table[static_cast<size_t>(v) * 256 + at(x, y + 1)];
                if (x > 0) v = table[static_cast<size_t>(v) * 256 + at(x - 1, y)];
                if (x < n - 1) v = table[static_cast<size_t>(v) * 256 + at(x + 1, y)];
                at(x, y) = v;
            }
}

// The death sequence smooths its copy of the screen through the translucency table twenty times: a
// blend must not drift, so every tile's colour survives the blur (warm boards stay warm, grass green).
TEST(DataPictures, TheDeathBlurKeepsEveryTilesColour) {
    ASSERT_EQ(Chips().error, "");
    const Bytes& table = BlendTable();
    ASSERT_EQ(table.size(), 65536u);
    const auto& pal = Chips().palette;
    constexpr int N = 64;
    auto mean = [&](const std::vector<uint8_t>& p) {
        std::array<double, 3> m{};
        for (uint8_t v : p) {
            m[0] += pal[v].r;
            m[1] += pal[v].g;
            m[2] += pal[v].b;
        }
        for (double& c : m) c /= static_cast<double>(p.size());
        return m;
    };
    for (int code = 0; code < 16; ++code) {
        SCOPED_TRACE("tile " + std::to_string(code));
        std::vector<uint8_t> p(N * N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) p[static_cast<size_t>(y * N + x)] = TilePixel(code, x % 32, y % 32);
        const std::array<double, 3> before = mean(p);
        Smooth(p, N, table, 20);
        const std::array<double, 3> after = mean(p);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(after[static_cast<size_t>(c)], before[static_cast<size_t>(c)], 16.0)
                << "channel "
                << "rgb"[c] << " of the blurred tile";
    }
}

// The smoothing of the death sequence must not spread the figures' never-fading accents over the
// captured view: the screen fades out afterwards, and what never fades would stay lit. The walking
// player over a floor, smoothed twenty times, ends with no more pixels seen in the dark than it began.
TEST(DataPictures, TheDeathBlurDoesNotSpreadWhatNeverFades) {
    const Bitmap player = Load(u8"キャラ.bmp");
    ASSERT_EQ(player.error, "");
    ASSERT_EQ(Chips().error, "");
    const Bytes& table = BlendTable();
    ASSERT_EQ(table.size(), 65536u);
    constexpr int N = 64;
    for (int floor : Floors()) {
        SCOPED_TRACE("tile " + std::to_string(floor));
        std::vector<uint8_t> p(N * N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
                const uint8_t figure = inside ? player.At(32 + x - 16, y - 16) : 0;
                p[static_cast<size_t>(y * N + x)] = figure ? figure : TilePixel(floor, x % 32, y % 32);
            }
        auto seen = [&] {
            return std::count_if(p.begin(), p.end(), [&](uint8_t v) { return SeenInTheDark(Chips().palette, v); });
        };
        const auto before = seen();
        Smooth(p, N, table, 20);
        EXPECT_LE(seen(), before);
    }
}

TEST(DataPictures, AccessoryRectanglesAndTheirColourRanges) {
    const Bitmap acc = Load(u8"アクセサリ.bmp");
    ASSERT_EQ(acc.error, "");
    struct Rect {
        const char* what;
        int x, y, w, h;
        bool fixedColours;  // drawn over the dark mask: must not fade
    };
    std::vector<Rect> rects = {{"stage label", 0, 0, 64, 16, true},
                               {"lives label", 0, 16, 32, 16, true},
                               {"logo", 0, 32, 128, 32, false},
                               {"record label", 0, 64, 96, 32, true}};
    for (int d = 0; d < 10; ++d) {
        rects.push_back({"stage digit", 64 + 16 * d, 0, 16, 16, true});
        rects.push_back({"lives digit", 32 + 16 * d, 16, 16, 16, true});
        rects.push_back({"big digit", d * 32, 96, 32, 32, true});
    }
    for (const Rect& r : rects) {
        SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
        EXPECT_TRUE(InkIn(acc, r.x, r.y, r.w, r.h));
        if (r.fixedColours) {
            EXPECT_TRUE(ColoursWithin(acc, r.x, r.y, r.w, r.h, 217, 255));
        } else {
            EXPECT_TRUE(ColoursWithin(acc, r.x, r.y, r.w, r.h, 1, 216));
        }
    }
    // the stage number reads as part of its label: its digits use only the label's colours
    std::set<uint8_t> label;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) label.insert(acc.At(x, y));
    for (int d = 0; d < 10; ++d) {
        int stray = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) stray += label.count(acc.At(64 + 16 * d + x, y)) == 0;
        EXPECT_EQ(stray, 0) << "stage digit " << d << " has colours the label does not";
    }
    // big digits overlap by 16 pixels: each glyph keeps to the middle of its cell
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE("big digit " + std::to_string(d));
        EXPECT_FALSE(InkIn(acc, d * 32, 96, 6, 32));
        EXPECT_FALSE(InkIn(acc, d * 32 + 26, 96, 6, 32));
    }
    // the title picture fades in and out with 1..216
    const Bitmap title = Load(u8"タイトル.bmp");
    ASSERT_EQ(title.error, "");
    EXPECT_TRUE(ColoursWithin(title, 0, 0, 160, 160, 1, 216));
}

TEST(DataPictures, FixedTextsAndCircleMask) {
    const Bitmap fixed = Load(u8"固定文字.bmp");
    ASSERT_EQ(fixed.error, "");
    EXPECT_TRUE(InkIn(fixed, 0, 0, 96, 32)) << "clear banner";
    EXPECT_TRUE(InkIn(fixed, 0, 32, 32, 32)) << "death mark";

    const Bitmap mask = Load(u8"円形マスク.bmp");
    ASSERT_EQ(mask.error, "");
    const uint8_t field = mask.At(0, 0);
    ASSERT_NE(field, 0);
    const Rgb dark = mask.palette[field];
    EXPECT_LE(dark.r + dark.g + dark.b, 30) << "the field around the disc must be dark";
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double dx = x + 0.5 - 160, dy = y + 0.5 - 120, r2 = dx * dx + dy * dy;
            const uint8_t v = mask.At(x, y);
            ASSERT_TRUE(v == 0 || v == field) << x << "," << y;
            if (r2 < 56.0 * 56.0) {
                ASSERT_EQ(v, 0) << "inside the disc at " << x << "," << y;
            }
            if (r2 > 84.0 * 84.0) {
                ASSERT_EQ(v, field) << "outside the disc at " << x << "," << y;
            }
        }
}

TEST(DataPictures, IconPngIsTheIconBitmapWithIndexZeroTransparent) {
    const Bitmap bmp = ParseBmp(ReadAll(GAME / "icon" / "velmora.bmp"));
    ASSERT_EQ(bmp.error, "");
    const PngRead png = ReadPng(ReadAll(GAME / "icon" / "velmora.png"));
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 64);
    int transparent = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = bmp.At(x, y);
            const uint8_t* p = &png.pixels[static_cast<size_t>(y * 64 + x) * 4];
            if (v == 0) {
                ++transparent;
                ASSERT_EQ(p[3], 0) << x << "," << y;
                continue;
            }
            {
                const Rgb c = bmp.palette[v];
                ASSERT_EQ((Rgb{p[0], p[1], p[2]}), c) << x << "," << y;
                ASSERT_EQ(p[3], 255);
            }
        }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 64 * 64 / 2) << "the icon should fill a good part of its square";
}

// The Windows programs' icon: every size Windows asks for, each a 32-bit bitmap with its one-bit mask;
// the full size is the icon's own pixels, the smaller ones cover about as much of their square.
TEST(DataPictures, IconFileHoldsTheIconAtEachSize) {
    const PngRead png = ReadPng(ReadAll(GAME / "icon" / "velmora.png"));
    ASSERT_EQ(png.error, "");
    const Bytes ico = ReadAll(GAME / "icon" / "velmora.ico");
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u) << "an icon, not a cursor";
    const uint32_t count = U16(ico, 4);
    ASSERT_EQ(count, 5u);
    double fullCover = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        const int size = ico[entry] == 0 ? 256 : ico[entry];
        SCOPED_TRACE(size);
        EXPECT_EQ(size, (std::array<int, 5>{16, 24, 32, 48, 64})[i]);
        EXPECT_EQ(ico[entry + 1], ico[entry]) << "square";
        EXPECT_EQ(U16(ico, entry + 6), 32u) << "bits a pixel";
        const uint32_t length = U32(ico, entry + 8), at = U32(ico, entry + 12);
        const size_t n = static_cast<size_t>(size), maskStride = (n + 31) / 32 * 4;
        ASSERT_EQ(length, 40 + n * n * 4 + maskStride * n);
        ASSERT_LE(size_t(at) + length, ico.size());
        EXPECT_EQ(U32(ico, at), 40u);
        EXPECT_EQ(S32(ico, at + 4), size);
        EXPECT_EQ(S32(ico, at + 8), size * 2) << "colours and mask";
        const size_t pixels = at + 40, mask = pixels + n * n * 4;
        double cover = 0;
        for (size_t y = 0; y < n; ++y)
            for (size_t x = 0; x < n; ++x) {
                const size_t p = pixels + ((n - 1 - y) * n + x) * 4;  // bottom-up, blue green red alpha
                const bool masked = (ico[mask + (n - 1 - y) * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
                ASSERT_EQ(masked, ico[p + 3] < 128) << x << "," << y;
                cover += ico[p + 3] / 255.0 / double(n * n);
                if (size == 64) {
                    const uint8_t* q = &png.pixels[(y * 64 + x) * 4];
                    ASSERT_EQ((std::array<uint8_t, 4>{ico[p + 2], ico[p + 1], ico[p], ico[p + 3]}),
                              (std::array<uint8_t, 4>{q[0], q[1], q[2], q[3]}))
                        << x << "," << y;
                }
            }
        if (size == 64) fullCover = cover;
    }
    ASSERT_GT(fullCover, 0.5) << "the icon should fill a good part of its square";
    // Averaged down, the smaller icons keep the large one's coverage (checked against the 64 above).
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const size_t entry = 6 + 16 * i, n = ico[entry], at = U32(ico, entry + 12) + 40;
        double cover = 0;
        for (size_t k = 0; k < n * n; ++k) cover += ico[at + k * 4 + 3] / 255.0 / double(n * n);
        EXPECT_NEAR(cover, fullCover, 0.03) << n;
    }
}

TEST(DataPictures, TranslucencyTableFollowsItsRules) {
    const Bytes table = ReadAll(GAME / "bmp" / fs::path(u8"新半透明パレット.dat"));
    ASSERT_EQ(table.size(), 65536u);
    const Bitmap pal = Load(u8"アクセサリ.bmp");
    ASSERT_EQ(pal.error, "");
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) {
            const uint8_t v = table[static_cast<size_t>(d * 256 + s)];
            ASSERT_NE(v, 0) << d << "," << s;
            ASSERT_EQ(v, table[static_cast<size_t>(s * 256 + d)]) << "the mean of two colours has no order";
            if (d >= 1 && d <= 216 && s >= 1 && s <= 216) {
                ASSERT_LE(v, 216) << "a blend of fading colours must fade";
            }
        }
    for (int d = 1; d < 256; ++d) EXPECT_EQ(table[static_cast<size_t>(d * 257)], d) << "entry " << d << " with itself";
    // A fading colour with a never-fading one gives a fading colour, or, to keep a figure's accent,
    // a never-fading one dimmer than the accent: blended again and again it dies away instead of
    // spreading. Apart from such an accent, the result lies between its two colours, channel by
    // channel, within a palette step.
    int far = 0;
    for (int d = 1; d < 256; ++d)
        for (int s = 1; s < 256; ++s) {
            const Rgb a = pal.palette[static_cast<size_t>(d)], b = pal.palette[static_cast<size_t>(s)];
            const uint8_t v = table[static_cast<size_t>(d * 256 + s)];
            const Rgb c = pal.palette[v];
            if ((d <= 216) != (s <= 216) && v > 216) {
                const int accent = std::max(d, s);
                ASSERT_LT(v, accent) << d << "," << s;
                ASSERT_LT(Luma(c), Luma(pal.palette[static_cast<size_t>(accent)])) << d << "," << s;
                continue;
            }
            auto between = [](int x, int y, int v) { return v >= std::min(x, y) - 48 && v <= std::max(x, y) + 48; };
            if (!between(a.r, b.r, c.r) || !between(a.g, b.g, c.g) || !between(a.b, b.b, c.b)) ++far;
        }
    EXPECT_LT(far, 255 * 255 / 50) << "too many blends land far from both of their colours";
}

}  // namespace
