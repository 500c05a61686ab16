// The words and counters: the accessory sheet (stage and lives counters, the logo, the record),
// the fixed texts (clear banner, death mark), the letter sheet and the circle mask.
// Counters, banner and death mark use entries 217..255, which never fade, so they stay readable at
// every light level; the logo fades in and out with the title.
#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"
#include "font.h"
#include "paint.h"

namespace {

// The tries counter's icon: the lamp-bearer in small, a 9x13 hooded figure in never-fading colours,
// lit from the left. Nothing like the lantern, so it is never taken for the light.
void SmallFigure(Image& img, int x, int y) {
    static const char* const rows[13] = {
        "..hhhhh..", ".hhhhhhh.", ".hhssshh.", ".hhfffhh.", "..hfffh..", "..hhhhh..", ".ccccccc.",
        ".ccccccc.", "ccccccccc", "ccccccccc", "ccccccccc", "ccccccccc", "c.c.c.c.c",
    };
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 9; ++i) {
            const char k = rows[j][i];
            if (k == '.' || k == ' ') continue;
            uint8_t c;
            if (k == 's')
                c = PAL_UI_OUTLINE;  // the shadow under the hood
            else if (k == 'f')
                c = At(U_AMBER, i == 3 ? 5 : 4);  // the face, lit by the lamp
            else
                c = At(U_RED, i < 3 ? 5 : (i < 6 ? 4 : 2));  // hood and cloak, lighter on the left
            Put(img, x + i, y + j, c);
        }
    Outline(img, x - 1, y - 1, 11, 15, PAL_UI_OUTLINE, true);
}

Image Mask(const std::string& s, int scale) { return TextMask(s, scale); }

// A mask two thirds as wide: every third column left out, so scale-3 letters become tall and narrow.
Image Squeeze(const Image& m) {
    Image out = MakeImage(m.w - m.w / 3, m.h);
    int i = 0;
    for (int x = 0; x < m.w; ++x) {
        if (x % 3 == 1) continue;
        for (int y = 0; y < m.h; ++y) Put(out, i, y, Get(m, x, y));
        ++i;
    }
    return out;
}

}  // namespace

Image DrawAccessorySheet() {
    Image sheet = MakeImage(320, 128);
    // y 0..15: the stage label and its digits, one design: bold amber letters with the same fall of
    // light, so the number under the label reads as part of it
    PaintWord(sheet, 3, 1, Bolden(Mask("STAGE", 2)), U_AMBER, 0.95, 0.45, PAL_UI_OUTLINE);
    for (int d = 0; d < 10; ++d)
        PaintWord(sheet, 64 + 16 * d + 2, 1, Bolden(Mask(std::string(1, static_cast<char>('0' + d)), 2)), U_AMBER, 0.95,
                  0.45, PAL_UI_OUTLINE);
    // y 16..31: the tries label (a small hooded figure and a cross) and its digits
    SmallFigure(sheet, 3, 17);
    const Image times = Mask("x", 1);
    PaintWord(sheet, 18, 23, times, U_WHITE, 0.9, 0.7, PAL_UI_OUTLINE);
    for (int d = 0; d < 10; ++d)
        PaintWord(sheet, 32 + 16 * d + 2, 1 + 16, Bolden(Mask(std::string(1, static_cast<char>('0' + d)), 2)), U_AMBER,
                  0.95, 0.45, PAL_UI_OUTLINE);
    // (0, 32, 128, 32): the logo, tall lamp-gold letters with a deep shadow, and a lit lantern for
    // the O; it fades with the title. The title ripples the strip sideways by up to 30 pixels, so the
    // letters keep to its middle 100 and never leave the title picture.
    {
        const Image left = Squeeze(Mask("VELM", 3)), right = Squeeze(Mask("RA", 3));
        constexpr int gap = 3, lampWidth = 15;
        const int width = left.w + gap + lampWidth + gap + right.w;
        Image logo = MakeImage(width, left.h);
        Blit(logo, 0, 0, left, 0, 0, left.w, left.h, true);
        Blit(logo, left.w + gap + lampWidth + gap, 0, right, 0, 0, right.w, right.h, true);
        const int x = (128 - width) / 2, y = 5;
        const int ox = x + left.w + gap;  // where the O stands
        // a faint glow behind the letters and around the lantern
        for (int j = 32; j < 64; ++j)
            for (int i = 0; i < 128; ++i) {
                bool nearInk = false;
                for (int dy = -2; dy <= 2 && !nearInk; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (Get(logo, i - x + dx, j - 32 - y + dy)) {
                            nearInk = true;
                            break;
                        }
                const double lr = std::hypot(i - (ox + 7.5), (j - 32) - (y + 12.0));
                if ((nearInk && Bayer4(i, j) < 0.5) || (lr < 14 && (14 - lr) / 14.0 > Bayer4(i, j)))
                    Put(sheet, i, j, At(R_LAMP, lr < 10 ? 2 : 1));
            }
        PaintWord(sheet, x, 32 + y, logo, R_LAMP, 0.98, 0.40, PAL_OUTLINE, 2);
        // a highlight along the top of every stroke
        for (int j = 0; j < logo.h; ++j)
            for (int i = 0; i < logo.w; ++i)
                if (Get(logo, i, j) && !Get(logo, i, j - 1)) Put(sheet, x + i, 32 + y + j, At(R_LAMP, 19));
        // the lantern: ring, cap, glass with its flame, base
        Image lamp = MakeImage(15, 23);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 15; ++i) {
                const double r = std::hypot(i - 7.0, (j - 4.5) * 1.2);
                if (r > 2.3 && r < 3.8 && j < 5) Put(lamp, i, j, At(R_BRASS, 8));
            }
        for (int j = 5; j < 8; ++j)
            for (int i = 5 - (j - 5) * 2; i <= 9 + (j - 5) * 2; ++i)
                Put(lamp, i, j, At(R_BRASS, j == 5 ? 11 : 8 - (j - 5)));
        for (int j = 8; j < 19; ++j)
            for (int i = 1; i < 14; ++i) {
                const double d = std::hypot((i - 7.0) / 6.0, (j - 13.0) / 6.0);
                Put(lamp, i, j, Shade(R_LAMP, 1.0 - d * 0.45, i, j));
            }
        for (int j = 10; j < 17; ++j) {
            const int half = j < 12 ? 0 : (j < 15 ? 1 : 2) - (j == 16 ? 1 : 0);
            for (int i = 7 - half; i <= 7 + half; ++i) Put(lamp, i, j, At(R_LAMP, 19));
        }
        for (int j = 8; j < 19; ++j) {
            Put(lamp, 0, j, At(R_BRASS, 7));
            Put(lamp, 14, j, At(R_BRASS, 3));
        }
        FillRect(lamp, 0, 19, 15, 2, At(R_BRASS, 6));
        FillRect(lamp, 0, 19, 15, 1, At(R_BRASS, 10));
        FillRect(lamp, 2, 21, 11, 1, At(R_BRASS, 3));
        Outline(lamp, 0, 0, 15, 23, 0, false);
        Image framed = MakeImage(17, 25);
        Blit(framed, 1, 1, lamp, 0, 0, 15, 23, true);
        Outline(framed, 0, 0, 17, 25, PAL_OUTLINE, true);
        Blit(sheet, ox - 1, 32 + y - 3, framed, 0, 0, 17, 25, true);
        // a drip or two of wax under the letters
        const int drips[3][2] = {{x + 3, 3}, {x + 27, 4}, {x + width - 4, 2}};
        for (const auto& d : drips)
            for (int k = 0; k < d[1]; ++k) {
                Put(sheet, d[0], 32 + y + logo.h + k, At(R_LAMP, 8 - k));
                Put(sheet, d[0] + 1, 32 + y + logo.h + k, PAL_OUTLINE);
            }
    }
    // (0, 64, 96, 32): the record label, small and low at the left, clear of the path in the title
    // picture, standing on the digits' baseline; the title's words are all of the lamp's gold
    PaintWord(sheet, 6, 64 + 13, Bolden(Mask("BEST", 2)), U_AMBER, 1.0, 0.4, PAL_UI_OUTLINE, 1);
    // (d*32, 96): big digits, the glyph in the middle 16 pixels so two can overlap by 16
    for (int d = 0; d < 10; ++d)
        PaintWord(sheet, d * 32 + 8, 96 + 6, Mask(std::string(1, static_cast<char>('0' + d)), 3), U_AMBER, 1.0, 0.4,
                  PAL_UI_OUTLINE, 1);
    return sheet;
}

Image DrawFixedTexts() {
    Image sheet = MakeImage(96, 64);
    // (0, 0, 96, 32): the banner of a cleared stage, a dark plaque with a brass rim
    for (int y = 2; y < 30; ++y)
        for (int x = 1; x < 95; ++x) {
            // cut corners
            const int cx = std::min(x - 1, 94 - x), cy = std::min(y - 2, 29 - y);
            if (cx + cy < 3) continue;
            uint8_t c = PAL_UI_OUTLINE;
            if (cx + cy < 5 || cx == 0 || cy == 0)
                c = PAL_UI_OUTLINE;
            else if (cx + cy < 6 || cx == 1 || cy == 1)
                c = At(U_AMBER, y < 16 ? 4 : 2);
            else
                c = Bayer4(x, y) < 0.25 ? At(U_GREY, 1) : At(U_GREY, 0);
            Put(sheet, x, y, c);
        }
    {
        // the banner waits for Z for ever, so it says so under the word
        const Image word = Bolden(Mask("SEALED", 2));
        PaintWord(sheet, (96 - word.w) / 2, 5, word, U_WHITE, 1.0, 0.55, PAL_UI_OUTLINE, 1);
        const Image hint = Mask("PRESS Z", 1);
        PaintWord(sheet, (96 - hint.w) / 2, 20, hint, U_AMBER, 0.9, 0.6, PAL_UI_OUTLINE);
    }
    // (0, 32, 32, 32): the death mark, a skull
    {
        Image m = MakeImage(32, 32);
        const double cx = 16, cy = 45 - 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double dx = (x + 0.5 - cx) / 10.0, dy = (y + 0.5 - cy) / 9.5;
                if (dx * dx + dy * dy <= 1.0) Put(m, x, y, At(U_WHITE, static_cast<int>(7.4 - (dx + dy + 1.2) * 1.6)));
            }
        FillRect(m, 10, 20, 12, 6, At(U_WHITE, 4));
        for (int i = 0; i < 5; ++i) FillRect(m, 11 + i * 2 + (i > 1 ? 1 : 0), 23, 1, 3, PAL_UI_OUTLINE);
        FillRect(m, 9, 26, 14, 2, At(U_WHITE, 3));
        FillEllipse(m, 12, 14.5, 3, 3.2, PAL_UI_OUTLINE);
        FillEllipse(m, 20, 14.5, 3, 3.2, PAL_UI_OUTLINE);
        Put(m, 12, 15, At(U_RED, 4));
        Put(m, 20, 15, At(U_RED, 4));
        Put(m, 15, 19, PAL_UI_OUTLINE);
        Put(m, 16, 19, PAL_UI_OUTLINE);
        Put(m, 16, 18, PAL_UI_OUTLINE);
        // a crack
        Line(m, 17, 4, 19, 8, At(U_GREY, 2));
        Line(m, 19, 8, 18, 10, At(U_GREY, 2));
        Outline(m, 0, 0, 32, 32, PAL_UI_OUTLINE, true);
        Blit(sheet, 0, 32, m, 0, 0, 32, 32, true);
    }
    return sheet;
}

Image DrawLetterSheet() {
    Image sheet = MakeImage(128, 48);
    for (int code = 32; code < 128; ++code) {
        const int cx = ((code - 32) % 16) * 8, cy = ((code - 32) / 16) * 8;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (GlyphBit(static_cast<char>(code), x, y))
                    Put(sheet, cx + 1 + x, cy + y, At(U_WHITE, y < 3 ? 7 : (y < 5 ? 6 : 5)));
    }
    return sheet;
}

Image DrawCircleMask() {
    // see-through disc around the centre of the play view (160, 120), a dark field, and between them
    // three even bands, a quarter, a half and three quarters of their pixels dark: the light falls
    // off in steps, one pixel at a time, with no clumps
    Image mask = MakeImage(320, 240, PAL_MASK);
    const double bands[4] = {62.0, 68.0, 74.0, 79.0};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double r = std::hypot(x + 0.5 - 160.0, y + 0.5 - 120.0);
            bool clear = r < bands[0];
            if (r >= bands[0] && r < bands[1]) clear = !(x % 2 == 1 && y % 2 == 1);
            if (r >= bands[1] && r < bands[2]) clear = (x + y) % 2 == 0;
            if (r >= bands[2] && r < bands[3]) clear = x % 2 == 0 && y % 2 == 0;
            if (clear) Put(mask, x, y, 0);
        }
    return mask;
}
