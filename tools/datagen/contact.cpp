/*
 * Draws one PNG that shows the generated pictures side by side, along with mock-ups of the game
 * screen, so they can be judged by eye. WriteContactSheet gathers labelled items, packs them into
 * shelves, then paints labels and pictures onto a canvas and writes it out. Pictures stay palette
 * indices until Paste turns them into colour, which is why one drawn view can be shown at several
 * light levels merely by giving it another palette. The mock-ups are put together from the same
 * Draw functions and the blend table passed in.
 */
#include "contact.h"

#include <algorithm>
#include <array>
#include <string>

#include "art.h"
#include "font.h"
#include "platform/png.h"

namespace {

// Four bytes a pixel, rows from the top without padding. Paste finds a pixel from w alone, so rgba
// must already hold w * h * 4 bytes before anything is painted.
struct Canvas {
    int w, h;
    std::vector<uint8_t> rgba;
};

// Scales entries 0..FADE_LAST by level/256 and leaves the later ones at full colour. A component
// of 200 becomes 100 at level 128 and 7 at level 10; level 255 is a shade under full, giving 199.
Palette Faded(int level) {
    Palette p = GamePalette();
    for (int i = 0; i <= FADE_LAST; ++i) {
        p[static_cast<size_t>(i)].r = static_cast<uint8_t>((p[static_cast<size_t>(i)].r * level) >> 8);
        p[static_cast<size_t>(i)].g = static_cast<uint8_t>((p[static_cast<size_t>(i)].g * level) >> 8);
        p[static_cast<size_t>(i)].b = static_cast<uint8_t>((p[static_cast<size_t>(i)].b * level) >> 8);
    }
    return p;
}

// Goes over the enlarged picture pixel by pixel and divides back to the source, so at scale 3 the
// columns 6, 7 and 8 all read source column 2. Whatever falls off the canvas is dropped. Without
// checkerZero, index 0 is painted as palette colour 0; it is not skipped.
void Paste(Canvas& c, const Image& img, const Palette& pal, int x, int y, int scale, bool checkerZero) {
    for (int j = 0; j < img.h * scale; ++j)
        for (int i = 0; i < img.w * scale; ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
            const uint8_t v = Get(img, i / scale, j / scale);
            uint8_t r, g, b;
            if (v == 0 && checkerZero) {
                // The squares are 4 canvas pixels at any scale, counted from the picture's own
                // corner.
                const bool light = ((i / 4) + (j / 4)) % 2 == 0;
                r = g = b = light ? 52 : 40;  // index 0 shown as a checker: see-through
            } else {
                r = pal[v].r;
                g = pal[v].g;
                b = pal[v].b;
            }
            const size_t o = (static_cast<size_t>(py) * static_cast<size_t>(c.w) + static_cast<size_t>(px)) * 4;
            c.rgba[o] = r;
            c.rgba[o + 1] = g;
            c.rgba[o + 2] = b;
            c.rgba[o + 3] = 255;
        }
}

void Label(Canvas& c, int x, int y, const std::string& text) {
    const Image m = TextMask(text, 1);
    Image img = MakeImage(m.w, m.h);
    for (size_t i = 0; i < m.px.size(); ++i) img.px[i] = m.px[i] ? At(U_WHITE, 6) : 0;
    // Paste would paint index 0 too, so the letters go over one pixel at a time and the background
    // between them stays.
    for (int j = 0; j < img.h; ++j)
        for (int i = 0; i < img.w; ++i)
            if (Get(img, i, j)) Paste(c, Crop(img, i, j, 1, 1), GamePalette(), x + i, y + j, 1, false);
}

// The game screen as the game composes it: tiles, player, enemies through the blend table, the mask,
// the counters.
Image MockPlay(const StageSource& st, const Bytes& blend, int camX, int camY, bool clear, bool death) {
    Image screen = MakeImage(320, 240);
    const Image chips = DrawMapChips(), player = DrawPlayerSheet(), enemies = DrawEnemySheet(),
                acc = DrawAccessorySheet(), mask = DrawCircleMask(), fixed = DrawFixedTexts();
    // The camera in whole tiles and the pixels left over: 300 gives tile 9 and offset 12.
    const int tx0 = camX >> 5, ty0 = camY >> 5, fx = camX & 31, fy = camY & 31;
    // The 160-pixel view holds five tiles, but an offset uncovers part of a sixth.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            // The mask wraps round the stage's edge only when width and height are powers of two.
            const int col = (tx0 + i) & (st.width - 1), row = (ty0 + j) & (st.height - 1);
            const int code = st.codes[static_cast<size_t>(row * st.width + col)];
            Image tile = Crop(chips, (code % 8) * 32, (code / 8) * 32, 32, 32);
            // clip the tile to the play view
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int sx = 80 + 32 * i - fx + x, sy = 40 + 32 * j - fy + y;
                    if (sx >= 80 && sx < 240 && sy >= 40 && sy < 200) Put(screen, sx, sy, Get(tile, x, y));
                }
        }
    // (144, 104) puts the 32x32 cell in the exact middle of the play view, which starts at (80,
    // 40).
    Blit(screen, 144, 104, player, (death ? 4 : 1) * 32, 0, 32, 32, true);
    auto ghost = [&](int appearance, int row, int cell, int dx, int dy) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t s = Get(enemies, (appearance * 4 + cell) * 32 + x, row * 32 + y);
                const uint8_t d = Get(screen, dx + x, dy + y);
                // The table has a row of 256 for each screen index, with the ghost's index as the
                // column. Where either index is 0 the screen pixel stays as it is.
                if (s && d) Put(screen, dx + x, dy + y, blend[static_cast<size_t>(d) * 256 + s]);
            }
    };
    if (!clear) {
        ghost(0, 2, 1, 96, 70);
        ghost(1, 0, 2, 176, 60);
        ghost(2, 1, 1, 190, 140);
    }
    if (clear) Blit(screen, 120, 80, fixed, 0, 0, 96, 32, true);
    // The order matters: the mask goes over the tiles, player, ghosts and clear banner, while the
    // death mark and the counters come after it and so are not covered.
    Blit(screen, 0, 0, mask, 0, 0, 320, 240, true);
    if (death) Blit(screen, 144, 104, fixed, 0, 32, 32, 32, true);
    if (!clear && !death) {
        Blit(screen, 80, 40, acc, 0, 0, 64, 16, true);
        Blit(screen, 80, 56, acc, (1 + 4) * 16, 0, 16, 16, true);
        Blit(screen, 96, 56, acc, (2 + 4) * 16, 0, 16, 16, true);
        Blit(screen, 192, 40, acc, 0, 16, 32, 16, true);
        Blit(screen, 224, 40, acc, (2 + 2) * 16, 16, 16, 16, true);
    }
    return screen;
}

// A camera for a stage's mock-up: the first place, scanning from the top left, where the play view
// shows walls and floor together and the player would stand on floor.
std::array<int, 2> ViewOf(const StageSource& st) {
    for (int ty = 0; ty < st.height; ++ty)
        for (int tx = 0; tx < st.width; ++tx) {
            int blocking = 0;
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 5; ++i) {
                    const int code =
                        st.codes[static_cast<size_t>(((ty + j) % st.height) * st.width + (tx + i) % st.width)];
                    // Counts the blocking codes among the 25 tiles of a 5x5 window; the test on
                    // `centre` below must name the same codes.
                    blocking += code == 1 || code == 2 || code == 3 || code == 5 || code == 7 || code == 13;
                }
            const int centre = st.codes[static_cast<size_t>(((ty + 2) % st.height) * st.width + (tx + 2) % st.width)];
            // Between 7 and 12 blocking tiles of 25 are wanted. The last term lets through one
            // column in five, shifted from row to row: columns 0, 5, 10 in row 0, then 1, 6, 11 in
            // row 1.
            if (blocking >= 7 && blocking <= 12 && centre != 1 && centre != 2 && centre != 3 && centre != 5 &&
                centre != 7 && centre != 13 && (tx * 7 + ty * 3) % 5 == 0)
                return {tx * 32 + 16, ty * 32 + 8};
        }
    // No place fitted, so the view starts at the stage's corner.
    return {0, 0};
}

// The three ghosts, in their four facings, over each floor the player walks on, through the
// translucency table as the game draws them: one row a floor.
Image GhostsOnFloors(const Bytes& blend) {
    const int floors[9] = {0, 12, 4, 14, 15, 6, 11, 9, 10};
    const Image chips = DrawMapChips(), enemies = DrawEnemySheet();
    Image img = MakeImage(12 * 32, 9 * 32);
    for (int f = 0; f < 9; ++f)
        for (int g = 0; g < 12; ++g) {
            // Twelve columns, four facings for each appearance: column 6 is appearance 1, facing
            // row 2.
            const int appearance = g / 4, row = g % 4, code = floors[f];
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint8_t d = Get(chips, (code % 8) * 32 + x, (code / 8) * 32 + y);
                    const uint8_t s = Get(enemies, (appearance * 4 + 1) * 32 + x, row * 32 + y);
                    Put(img, g * 32 + x, f * 32 + y, s ? blend[static_cast<size_t>(d) * 256 + s] : d);
                }
        }
    return img;
}

Image MockTitle() {
    Image screen = MakeImage(320, 240);
    const Image acc = DrawAccessorySheet();
    Blit(screen, 80, 40, DrawTitlePicture(), 0, 0, 160, 160, false);
    Blit(screen, 96, 40, acc, 0, 32, 128, 32, true);
    Blit(screen, 80, 168, acc, 0, 64, 96, 32, true);
    Blit(screen, 192, 168, acc, 1 * 32, 96, 32, 32, true);
    // Laid 16 pixels after the cell before it, so the two 32-pixel cells overlap by half.
    Blit(screen, 208, 168, acc, 7 * 32, 96, 32, 32, true);
    return screen;
}

// A stage seen whole at six pixels a tile, with a band of the wrapped edge added on the right and at
// the bottom (past the dotted red line) to show the seam.
Image StageMap(const StageSource& st) {
    const Image chips = DrawMapChips();
    // Tiles are sampled at offsets 3, 8, 13, 18, 23 and 28 each way. A px above 6 would reach
    // offset 33, which lies in the neighbouring tile of the sheet.
    const int extra = 8, px = 6;
    Image img = MakeImage((st.width + extra) * px, (st.height + extra) * px);
    for (int r = 0; r < st.height + extra; ++r)
        for (int c = 0; c < st.width + extra; ++c) {
            const int code = st.codes[static_cast<size_t>((r % st.height) * st.width + (c % st.width))];
            // sample the tile at its four quarters
            for (int j = 0; j < px; ++j)
                for (int i = 0; i < px; ++i)
                    Put(img, c * px + i, r * px + j,
                        Get(chips, (code % 8) * 32 + i * 5 + 3, (code / 8) * 32 + j * 5 + 3));
        }
    // Every other pixel, on the first column of the repeated band.
    for (int r = 0; r < (st.height + extra) * px; r += 2) Put(img, st.width * px, r, At(U_RED, 3));
    for (int c = 0; c < (st.width + extra) * px; c += 2) Put(img, c, st.height * px, At(U_RED, 3));
    return img;
}

}  // namespace

// Returns what WriteFile answers. `blend` is looked up as 256 * 256 entries. With no stages the
// stage views and maps are left out and the other pictures are still drawn.
bool WriteContactSheet(const std::filesystem::path& file, const std::vector<StageSource>& stages, const Bytes& blend) {
    // Holds its picture and palette by value, so a temporary from Faded can be handed over.
    struct Item {
        std::string label;
        Image img;
        int scale;
        Palette pal;
        bool checker;
    };
    std::vector<Item> items;
    const Palette& pal = GamePalette();
    items.push_back({"title screen", MockTitle(), 2, pal, false});
    // every stage where the player would start, at full light, at half and at the darkest (level 10)
    for (size_t i = 0; i < stages.size(); ++i) {
        const auto cam = ViewOf(stages[i]);
        // Composed once per stage and cropped to the play view; only the palette changes between
        // the three light levels.
        const Image view = Crop(MockPlay(stages[i], blend, cam[0], cam[1], false, false), 80, 40, 160, 160);
        for (int level : {255, 128, 10})
            items.push_back(
                {"stage " + std::to_string(i + 1) + ", light " + std::to_string(level), view, 2, Faded(level), false});
    }
    // Stages 2 and 3 are used by index here, with fixed cameras.
    if (stages.size() >= 3) {
        items.push_back({"stage cleared", MockPlay(stages[1], blend, 300, 420, true, false), 1, pal, false});
        items.push_back({"caught", MockPlay(stages[2], blend, 380, 1040, false, true), 1, Faded(60), false});
    }
    const Image ghosts = GhostsOnFloors(blend);
    items.push_back({"ghosts on every floor, full light", ghosts, 2, pal, false});
    items.push_back({"ghosts on every floor, darkest", ghosts, 2, Faded(10), false});
    items.push_back({"player at the darkest", DrawPlayerSheet(), 3, Faded(10), false});
    items.push_back({"map chips 256x64", DrawMapChips(), 3, pal, true});
    items.push_back({"player 192x128", DrawPlayerSheet(), 3, pal, true});
    items.push_back({"enemies 384x128", DrawEnemySheet(), 3, pal, true});
    items.push_back({"accessories 320x128", DrawAccessorySheet(), 3, pal, true});
    items.push_back({"title picture 160x160", DrawTitlePicture(), 3, pal, true});
    items.push_back({"fixed texts 96x64", DrawFixedTexts(), 3, pal, true});
    items.push_back({"letters 128x48", DrawLetterSheet(), 3, pal, true});
    items.push_back({"icon 64x64", DrawIcon(), 3, pal, true});
    items.push_back({"circle mask 320x240", DrawCircleMask(), 1, pal, true});
    {
        Image sw = MakeImage(16 * 12, 16 * 12);
        // Squares of 11 in steps of 12 leave a one-pixel line between entries. Entry 217 is column
        // 9 of row 13, at (108, 156).
        for (int i = 0; i < 256; ++i) FillRect(sw, (i % 16) * 12, (i / 16) * 12, 11, 11, static_cast<uint8_t>(i));
        items.push_back({"palette (216 fade, 217.. fixed)", sw, 1, pal, false});
    }
    for (size_t i = 0; i < stages.size(); ++i)
        items.push_back({"stage " + std::to_string(i + 1) + ": " + stages[i].name + " " +
                             std::to_string(stages[i].width) + "x" + std::to_string(stages[i].height),
                         StageMap(stages[i]), 1, pal, false});

    // shelf packing into a fixed width
    const int width = 2000, gap = 14;
    // Places are settled before painting, because the canvas height is known only once the last
    // shelf is filled.
    std::vector<std::array<int, 2>> at(items.size());
    int x = gap, y = gap, shelf = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // The extra 12 is the strip for the label above the picture.
        const int w = items[i].img.w * items[i].scale, h = items[i].img.h * items[i].scale + 12;
        // The title is 640x492 with its label, so the next item starts at x = 668. Three stage
        // views of 320 follow, and a fourth would need 1670 + 320 + 14 = 2004, so it opens a new
        // shelf at y = 14 + 492 + 14 = 520. An item too wide even for a shelf of its own is cut at
        // the canvas edge by Paste.
        if (x + w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        at[i] = {x, y};
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    Canvas c{width, y + shelf + gap, {}};
    c.rgba.assign(static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4, 0);
    // An opaque dark ground everywhere first, since labels write only their letter pixels.
    for (size_t i = 0; i < c.rgba.size(); i += 4) {
        c.rgba[i] = 22;
        c.rgba[i + 1] = 20;
        c.rgba[i + 2] = 26;
        c.rgba[i + 3] = 255;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        Label(c, at[i][0], at[i][1], items[i].label);
        Paste(c, items[i].img, items[i].pal, at[i][0], at[i][1] + 12, items[i].scale, items[i].checker);
    }
    return WriteFile(file, PngEncodeRgba(c.rgba.data(), c.w, c.h));
}
