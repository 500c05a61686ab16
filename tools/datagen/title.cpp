// The title picture: a manor on a hill at night, its windows lit, a graveyard in the mist below and
// a lone lamp-bearer on the path. The top 32 rows are sky, for the logo laid over them; the bottom
// 32 rows are dark ground, for the record drawn over them.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "font.h"
#include "halfblend.h"
#include "paint.h"

namespace {

constexpr int W = 160, H = 160;

void Sky(Image& img) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double t = 0.05 + y / 160.0 * 0.45;
            Put(img, x, y, Shade(R_VIOLET, t, x, y));
        }
    // stars
    for (int k = 0; k < 40; ++k) {
        const int x = static_cast<int>(Hash3(k, 1, 5) % W), y = static_cast<int>(Hash3(k, 2, 5) % 80);
        Put(img, x, y, At(R_BONE, 6 + static_cast<int>(Hash3(k, 3, 5) % 8)));
    }
    // long thin clouds
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < W; ++x) {
            const double n = TileNoise(x * 0.35, y * 2.2, 8, 64, 77);
            if (n > 0.68 && y > 30) Put(img, x, y, Shade(R_VIOLET, 0.22 + (n - 0.68) * 0.8, x, y));
        }
    // the moon with a soft halo
    const double mx = 128, my = 50;
    for (int y = 20; y < 80; ++y)
        for (int x = 95; x < 160; ++x) {
            const double r = std::hypot(x + 0.5 - mx, y + 0.5 - my);
            if (r < 11) {
                const double t = 0.95 - std::max(0.0, (x - mx + y - my)) * 0.02;
                uint8_t c = Shade(R_BONE, t, x, y);
                if (Hash01(x / 3, y / 3, 8) < 0.12) c = At(R_BONE, 12);
                Put(img, x, y, c);
            } else if (r < 20 && (20 - r) / 9.0 * 0.6 > Bayer4(x, y)) {
                Put(img, x, y, At(R_VIOLET, 4));
            }
        }
}

void Silhouette(Image& img, int x0, int x1, int yTop, uint8_t c) { FillRect(img, x0, yTop, x1 - x0 + 1, 200, c); }

void Roof(Image& img, int cx, int halfBase, int yBase, int height, uint8_t c) {
    for (int j = 0; j <= height; ++j) {
        const int half = halfBase * (height - j) / height;
        for (int x = cx - half; x <= cx + half; ++x) Put(img, x, yBase - j, c);
    }
}

void Window(Image& img, int x, int y, int w, int h, bool lit) {
    FillRect(img, x, y, w, h, lit ? At(R_LAMP, 11) : Dark(0));
    if (lit) {
        FillRect(img, x + 1, y + 1, w - 2, h - 2, At(R_LAMP, 15));
        FillRect(img, x + w / 2, y, 1, h, At(R_LAMP, 6));  // mullion
        FillRect(img, x, y + h / 2, w, 1, At(R_LAMP, 6));
        // glow on the wall around it
        for (int j = -2; j < h + 2; ++j)
            for (int i = -2; i < w + 2; ++i) {
                const bool inside = i >= 0 && j >= 0 && i < w && j < h;
                if (!inside && Bayer4(x + i, y + j) < 0.35 && Get(img, x + i, y + j) == Dark(3))
                    Put(img, x + i, y + j, At(R_WOOD, 2));
            }
    }
}

void Manor(Image& img) {
    const uint8_t wall = Dark(3), roof = Dark(1), edge = At(R_VIOLET, 3);
    // the hill
    for (int x = 0; x < W; ++x) {
        const int top = 96 + static_cast<int>(std::lround(std::cos((x - 80) / 55.0) * -10.0));
        for (int y = top; y < H; ++y) Put(img, x, y, Shade(R_MOSS, 0.10 - (y - top) * 0.002, x, y));
    }
    // main house
    Silhouette(img, 46, 114, 70, wall);
    Roof(img, 80, 38, 70, 16, roof);
    // towers
    Silhouette(img, 36, 52, 58, wall);
    Roof(img, 44, 10, 58, 22, roof);
    Silhouette(img, 104, 118, 52, wall);
    Roof(img, 111, 9, 52, 26, roof);
    // chimney and a weathervane
    FillRect(img, 92, 56, 5, 10, roof);
    Line(img, 111, 26, 111, 20, roof);
    Line(img, 108, 22, 114, 22, roof);
    // the moon's rim light on the right edges
    for (int y = 30; y < 100; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const uint8_t c = Get(img, x, y);
            if ((c == wall || c == roof) && Get(img, x + 1, y) != wall && Get(img, x + 1, y) != roof)
                Put(img, x, y, edge);
        }
    // windows, a few of them lit
    Window(img, 41, 66, 4, 6, true);
    Window(img, 108, 60, 4, 6, false);
    Window(img, 108, 74, 4, 6, true);
    for (int i = 0; i < 5; ++i) Window(img, 54 + i * 12, 76, 5, 7, i == 1 || i == 4);
    for (int i = 0; i < 5; ++i) Window(img, 54 + i * 12, 88, 5, 7, i == 2);
    // the door, ajar, with light behind it
    FillRect(img, 76, 90, 9, 12, Dark(0));
    FillRect(img, 77, 92, 3, 10, At(R_LAMP, 9));
    Roof(img, 80, 5, 90, 4, Dark(0));
}

void DeadTree(Image& img, int x, int y, int height, int dir) {
    const uint8_t c = Dark(0);
    for (int j = 0; j < height; ++j) {
        const int w = std::max(1, 3 - j / 10);
        FillRect(img, x + dir * (j / 6) - w / 2, y - j, w, 1, c);
    }
    const int tx = x + dir * (height / 6), ty = y - height;
    Line(img, tx, ty, tx - 9 * dir, ty - 8, c);
    Line(img, tx, ty + 6, tx + 12 * dir, ty - 4, c);
    Line(img, tx - 5 * dir, ty - 4, tx - 8 * dir, ty - 12, c);
    Line(img, tx + 7 * dir, ty + 1, tx + 11 * dir, ty + 4, c);
    Line(img, tx + 2 * dir, ty + 12, tx - 7 * dir, ty + 5, c);
    Line(img, tx, ty, tx + 2 * dir, ty - 9, c);
}

void Graveyard(Image& img) {
    // gravestones and crosses on the slope
    const int stones[][3] = {{14, 118, 0},  {28, 122, 1}, {118, 120, 0}, {132, 116, 1},
                             {146, 123, 0}, {6, 128, 1},  {150, 131, 0}};
    for (const auto& s : stones) {
        const int x = s[0], y = s[1];
        if (s[2] == 0) {
            FillRect(img, x - 3, y - 8, 7, 9, At(R_LIME, 3));
            FillEllipse(img, x + 0.5, y - 8, 3.5, 2.5, At(R_LIME, 3));
            FillRect(img, x - 3, y - 9, 1, 9, At(R_LIME, 5));
        } else {
            FillRect(img, x, y - 11, 2, 12, At(R_LIME, 4));
            FillRect(img, x - 3, y - 8, 8, 2, At(R_LIME, 4));
            FillRect(img, x, y - 11, 1, 12, At(R_LIME, 5));
        }
    }
    // an iron fence along the bottom of the hill
    for (int x = 0; x < W; x += 5) {
        FillRect(img, x, 124, 1, 10, Dark(1));
        Put(img, x, 123, Dark(2));
    }
    FillRect(img, 0, 127, W, 1, Dark(1));
}

void Mist(Image& img) {
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < W; ++x) {
            const double n = TileNoise(x * 0.5, y * 1.5, 8, 64, 91);
            const double band = 1.0 - std::abs(y - 118) / 20.0;
            const double a = band * (n - 0.25);
            if (a > Bayer4(x, y) * 0.9 + 0.1) Put(img, x, y, Shade(R_GHOST, 0.12 + a * 0.25, x, y));
        }
}

void Path(Image& img) {
    // a winding path from the bottom up to the door
    for (int y = 100; y < H; ++y) {
        const double k = (y - 100) / 60.0;
        const double cx = 80 - std::sin(k * 2.6) * 22 * k;
        const double half = 2 + k * 12;
        for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
            Put(img, x, y, Shade(R_EARTH, 0.12 + (1 - std::abs(x - cx) / half) * 0.08, x, y));
    }
}

void LampBearer(Image& img) {
    // small figure on the path with the lantern's pool of light around it
    const int fx = 71, fy = 124;
    for (int y = fy - 22; y < fy + 12; ++y)
        for (int x = fx - 26; x < fx + 26; ++x) {
            const double r = std::hypot((x - fx) * 0.8, (y - fy) * 1.5);
            if (r > 22) continue;
            const uint8_t c = Get(img, x, y);
            const double k = 1.0 - r / 22.0;
            if (k * k > Bayer4(x, y) * 0.8) {
                if (c >= R_EARTH.first && c < R_EARTH.first + R_EARTH.count)
                    Put(img, x, y, Shade(R_EARTH, 0.3 + k * 0.35, x, y));
                else if (c >= R_MOSS.first && c < R_MOSS.first + R_MOSS.count)
                    Put(img, x, y, Shade(R_MOSS, 0.2 + k * 0.3, x, y));
            }
        }
    // cloak and hood, seen from behind, walking up the path
    for (int y = fy - 13; y <= fy; ++y) {
        const int half = 2 + (y - (fy - 13)) / 4;
        for (int x = fx - half; x <= fx + half; ++x) Put(img, x, y, Shade(R_SCARLET, 0.35 + (x - fx) * 0.05, x, y));
    }
    FillEllipse(img, fx + 0.5, fy - 15, 3, 3, At(R_SCARLET, 4));
    Put(img, fx + 1, fy - 16, At(R_SCARLET, 6));
    // the lantern held out to the right
    Put(img, fx + 4, fy - 8, At(R_SCARLET, 5));
    Put(img, fx + 5, fy - 7, At(R_BRASS, 6));
    FillRect(img, fx + 5, fy - 6, 3, 4, At(R_LAMP, 16));
    Put(img, fx + 6, fy - 5, At(R_LAMP, 19));
    FillRect(img, fx + 5, fy - 2, 3, 1, At(R_BRASS, 4));
}

void Ghost(Image& img) {
    // one of the game's own shades drifting over the graveyard, laid on through the translucency
    // table as the game draws its ghosts
    const Image sheet = DrawEnemySheet();
    const Bytes blend = BuildHalfBlendTable(GamePalette());
    const int sx = 2 * 32, sy = 2 * 32;  // appearance 0, drifting right, second cell
    const int dx = 6, dy = 86;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t s = Get(sheet, sx + x, sy + y), d = Get(img, dx + x, dy + y);
            if (s == 0 || d == 0) continue;
            // the title fades in and out as a whole: a never-fading eye is laid on as the ghost's palest shade
            const uint8_t v = blend[static_cast<size_t>(d) * 256 + s];
            Put(img, dx + x, dy + y, v <= FADE_LAST ? v : blend[static_cast<size_t>(d) * 256 + At(R_GHOST, 9)]);
        }
}

// A quiet hint under the logo, in the sky that neither the logo strip (the top 32 rows) nor the
// record (the bottom 32) ever covers.
void PressZ(Image& img) {
    const Image hint = TextMask("PRESS Z", 1);
    const int x = (W - hint.w) / 2, y = 36;
    // no star between the words
    for (int j = y - 2; j < y + hint.h + 2; ++j)
        for (int i = x - 2; i < x + hint.w + 2; ++i) {
            const uint8_t c = Get(img, i, j);
            if (c >= R_BONE.first && c < R_BONE.first + R_BONE.count)
                Put(img, i, j, Shade(R_VIOLET, 0.05 + j / 160.0 * 0.45, i, j));
        }
    PaintWord(img, x, y, hint, R_LAMP, 0.62, 0.40, PAL_OUTLINE);
}

void Foreground(Image& img) {
    // dark grass at the bottom so the record reads over it
    for (int x = 0; x < W; ++x) {
        const int top = 132 + static_cast<int>(std::lround(std::sin(x * 0.07) * 3 + std::sin(x * 0.23) * 1.5));
        for (int y = top; y < H; ++y) {
            const uint8_t c = Get(img, x, y);
            const bool path = c >= R_EARTH.first && c < R_EARTH.first + R_EARTH.count;
            if (!path || y > 150) Put(img, x, y, (y - top) < 2 ? At(R_MOSS, 1) : Dark(1));
        }
        if (Hash3(x, 0, 12) % 3 == 0) {
            const int h = 2 + static_cast<int>(Hash3(x, 1, 12) % 5);
            for (int j = 0; j < h; ++j) Put(img, x, top - j, At(R_MOSS, 1));
        }
    }
}

}  // namespace

Image DrawTitlePicture() {
    Image img = MakeImage(W, H);
    Sky(img);
    Manor(img);
    DeadTree(img, 12, 112, 40, 1);
    DeadTree(img, 150, 114, 34, -1);
    Graveyard(img);
    Mist(img);
    Path(img);
    Foreground(img);
    LampBearer(img);
    Ghost(img);
    PressZ(img);
    // nothing in the picture may be index 0: it is drawn opaque, but keep it clean
    for (auto& p : img.px)
        if (p == 0) p = Dark(0);
    return img;
}
