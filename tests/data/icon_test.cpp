// The icon at every size of the desktop's icon theme (the build's icons/NxN/apps/velmora.png): crisp,
// in the game's own colours, and made of the game's own pictures, so it changes when they do.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data_files.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace datafiles;

const fs::path GAME = VELMORA_GAME_DIR;

PngRead Icon(int size) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    return ReadPng(ReadAll(fs::path(VELMORA_BINARY_DIR) / "icons" / name / "apps" / "velmora.png"));
}

// The picture's pixel (x, y): red, green, blue, alpha.
uint32_t Pixel(const PngRead& png, int x, int y) {
    const uint8_t* p = &png.pixels[static_cast<size_t>(y * png.width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// True when the figure, the part of the sheet at (x, y, w, h) holding its non-zero pixels, stands
// somewhere in the picture pixel for pixel, each of its pixels in its palette colour.
bool Shows(const PngRead& png, const Bitmap& sheet, int x, int y, int w, int h) {
    int x0 = x + w, y0 = y + h, x1 = x - 1, y1 = y - 1;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (sheet.At(i, j) != 0) {
                x0 = std::min(x0, i), y0 = std::min(y0, j), x1 = std::max(x1, i), y1 = std::max(y1, j);
            }
    if (x1 < x0) return false;
    for (int oy = 0; oy + (y1 - y0) < png.height; ++oy)
        for (int ox = 0; ox + (x1 - x0) < png.width; ++ox) {
            bool all = true;
            for (int j = y0; j <= y1 && all; ++j)
                for (int i = x0; i <= x1 && all; ++i) {
                    const uint8_t v = sheet.At(i, j);
                    if (v == 0) continue;
                    const Rgb c = sheet.palette[v];
                    all = Pixel(png, ox + i - x0, oy + j - y0) ==
                          (uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | c.b << 8 | 255u);
                }
            if (all) return true;
        }
    return false;
}

TEST(DataIcons, EverySizeIsCrispInTheGamesColours) {
    const Bitmap sheet = ParseBmp(ReadAll(GAME / "bmp" / fs::path(u8"アクセサリ.bmp")));
    ASSERT_EQ(sheet.error, "");
    std::set<uint32_t> colours;
    for (const Rgb& c : sheet.palette) colours.insert(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | c.b << 8 | 255u);
    const PngRead base = Icon(32);
    ASSERT_EQ(base.error, "");
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const PngRead icon = Icon(size);
        ASSERT_EQ(icon.error, "");
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.colourType, 6);
        int clear = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t p = Pixel(icon, x, y);
                if ((p & 0xff) == 0) {
                    ++clear;
                    continue;
                }
                ASSERT_TRUE(colours.count(p)) << "a colour the game does not have, or not opaque, at " << x << "," << y;
                if (size % 32 == 0) {
                    ASSERT_EQ(p, Pixel(base, x * 32 / size, y * 32 / size))
                        << "not the 32-pixel icon enlarged, at " << x << "," << y;
                }
            }
        EXPECT_GT(clear, 0) << "a round icon leaves its corners clear";
        EXPECT_LT(clear, size * size / 3) << "the icon fills most of its square";
    }
    // The window's icon is the theme's 64-pixel one.
    EXPECT_TRUE(ReadAll(GAME / "icon" / "velmora.png") ==
                ReadAll(fs::path(VELMORA_BINARY_DIR) / "icons" / "64x64" / "apps" / "velmora.png"));
}

TEST(DataIcons, ShowTheLampBearerAsTheGameDrawsHim) {
    const Bitmap player = ParseBmp(ReadAll(GAME / "bmp" / fs::path(u8"キャラ.bmp")));
    const Bitmap counters = ParseBmp(ReadAll(GAME / "bmp" / fs::path(u8"アクセサリ.bmp")));
    ASSERT_EQ(player.error, "");
    ASSERT_EQ(counters.error, "");
    // Standing still, facing down: the player sheet's first cell; on the smallest icon, the tries
    // counter's small figure.
    EXPECT_TRUE(Shows(Icon(32), player, 0, 0, 32, 32));
    EXPECT_TRUE(Shows(Icon(48), player, 0, 0, 32, 32));
    EXPECT_TRUE(Shows(Icon(16), counters, 0, 16, 16, 16));
}

}  // namespace
