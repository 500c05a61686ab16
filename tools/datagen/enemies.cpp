// The three kinds of haunting: a pale shade, a skull wreathed in green fire, and a violet wraith.
// They are drawn through the translucency table over the lit floor, so each is built from light,
// strong shapes with a dark outline that still read when halved towards the floor. Their eyes and a
// few pixels of their edges are never-fading accents, which the translucency table keeps in their
// own colours: in the dark the pale shade is a cold blue rim with two tall eyes, the skull a crown of
// green flame with green sparks for eyes, the wraith a tall violet edge with two green points.
// Columns: appearance*4 + cell; cells 1 and 2 animate (the unused 0 and 3 repeat them); rows are
// the facings down, left, right, up.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace {

enum Facing { DOWN = 0, LEFT = 1, RIGHT = 2, UP = 3 };

// The edge the dark never takes: every body pixel of the given ramp whose neighbour above is empty
// (and, with `sides`, whose neighbour left or right is) takes the never-fading colour.
void GlowEdge(Image& img, Ramp body, uint8_t colour, bool sides) {
    const Image before = img;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!body.Holds(Get(before, x, y))) continue;
            const bool top = Get(before, x, y - 1) == 0;
            const bool side = sides && (Get(before, x - 1, y) == 0 || Get(before, x + 1, y) == 0);
            if (top || side) Put(img, x, y, colour);
        }
}

// Horizontal lean of the body for a facing: the tail trails behind the way the ghost drifts.
int Lean(Facing f) { return f == LEFT ? -1 : (f == RIGHT ? 1 : 0); }

void Shade_(Image& img, Facing f, int phase) {
    const int bob = phase;  // floats up and down by a pixel
    const int lean = Lean(f);
    const double cx = 16 + lean;
    // dome of the head and the sheet falling from it
    for (int y = 4 + bob; y <= 29; ++y) {
        const double k = (y - (4 + bob)) / 24.0;
        double half;
        if (k < 0.35)
            half = 8.5 * std::sqrt(std::max(0.0, 1.0 - std::pow((0.35 - k) / 0.35, 2)));
        else
            half = 8.5 + (k - 0.35) * 3.0;
        // the tail trails behind when drifting sideways
        const double shift = -lean * k * k * 5.0;
        const int x0 = static_cast<int>(std::lround(cx + shift - half)),
                  x1 = static_cast<int>(std::lround(cx + shift + half)) - 1;
        for (int x = x0; x <= x1; ++x) {
            // wavy hem: three tongues that move between the two cells
            const double wave = std::sin((x - x0) * 0.9 + phase * 2.2) * 2.0;
            if (y > 25 + bob + wave) continue;
            double t = 0.92 - k * 0.35 - std::abs(x - (cx + shift)) * 0.018;
            if (x == x0 || x == x1) t -= 0.12;
            Put(img, x, y, Shade(R_GHOST, t, x, y));
        }
    }
    GlowEdge(img, R_GHOST, At(U_ICE, 1), false);
    if (f == UP) return;
    // hollow eyes with a cold light deep in them, and a mouth, set towards the way it drifts
    const int ex = static_cast<int>(cx) + lean * 2;
    const int ey = 11 + bob;
    // long, sad eye holes and a mouth open in a wail
    FillRect(img, ex - 4, ey, 2, 4, At(U_ICE, 2));
    FillRect(img, ex + 2, ey, 2, 4, At(U_ICE, 2));
    FillRect(img, ex - 4 + (lean > 0), ey + 1, 1, 2, At(U_ICE, 3));
    FillRect(img, ex + 2 + (lean > 0), ey + 1, 1, 2, At(U_ICE, 3));
    Put(img, ex - 4, ey - 1, At(R_GHOST, 7));
    Put(img, ex + 3, ey - 1, At(R_GHOST, 7));
    if (f == LEFT) FillRect(img, ex + 3, ey, 1, 4, Dark(2));
    if (f == RIGHT) FillRect(img, ex - 4, ey, 1, 4, Dark(2));
    FillRect(img, ex - 1, ey + 6, 2, 4, Dark(0));
    Put(img, ex - 2, ey + 7, Dark(2));
    Put(img, ex + 1, ey + 7, Dark(2));
}

void Skull(Image& img, Facing f, int phase) {
    const int bob = phase;
    const int lean = Lean(f);
    // green fire licking up and back from the skull
    for (int y = 1; y <= 18; ++y)
        for (int x = 4; x <= 28; ++x) {
            const double fx = x - (16 - lean * (18 - y) * 0.35);
            const double width = 3.0 + (y - 1) * 0.38;
            const double flick = std::sin(y * 0.8 + phase * 2.5 + x * 0.3) * 1.2;
            if (std::abs(fx + flick) > width) continue;
            const double heat = 1.0 - std::abs(fx) / (width + 1);
            const double t = 0.35 + heat * 0.45 + (y - 1) * 0.012;
            // the tongues' tips and the heart of the fire never fade
            const bool glow = (std::abs(fx + flick) > width - 1.0 && y < 9) || heat > 0.82;
            Put(img, x, y + bob, glow ? At(U_GREEN, heat > 0.82 ? 2 : 1) : Shade(R_SPECTRE, t, x, y));
        }
    // the skull
    const double sx = 16 + lean * 1.5, sy = 16 + bob;
    for (int y = static_cast<int>(sy) - 7; y <= static_cast<int>(sy) + 6; ++y)
        for (int x = static_cast<int>(sx) - 8; x <= static_cast<int>(sx) + 8; ++x) {
            const double dx = (x + 0.5 - sx) / 7.2, dy = (y + 0.5 - sy) / 6.5;
            if (dx * dx + dy * dy > 1.0) continue;
            const double t = 0.9 - dy * 0.12 - dx * 0.1 - (dx * dx + dy * dy) * 0.2;
            Put(img, x, y, Shade(R_BONE, t, x, y));
        }
    // jaw
    const int jx = static_cast<int>(sx) - 4 + lean * 1;
    FillRect(img, jx, static_cast<int>(sy) + 5, 8, 4, At(R_BONE, 11));
    for (int i = 0; i < 4; ++i) Put(img, jx + 1 + i * 2, static_cast<int>(sy) + 7, Dark(2));
    FillRect(img, jx, static_cast<int>(sy) + 8, 8, 1, At(R_BONE, 8));
    if (f == UP) {
        // the back of the skull: a seam of bone
        Line(img, static_cast<int>(sx), static_cast<int>(sy) - 6, static_cast<int>(sx), static_cast<int>(sy) + 2,
             At(R_BONE, 9));
        return;
    }
    const int ex = static_cast<int>(sx) + lean * 2;
    const int ey = static_cast<int>(sy) - 1;
    auto socket = [&](int x) {
        FillRect(img, x, ey, 3, 3, Dark(0));
        Put(img, x + 1, ey + 1, At(U_GREEN, 3));  // a green spark in the socket
        Put(img, x + 1, ey, At(U_GREEN, 1));
    };
    if (f != RIGHT) socket(ex - 5);
    if (f != LEFT) socket(ex + 2);
    if (f == LEFT) FillRect(img, ex + 2, ey, 2, 3, At(R_BONE, 10));
    if (f == RIGHT) FillRect(img, ex - 4, ey, 2, 3, At(R_BONE, 10));
    Put(img, ex, ey + 4, Dark(1));
    Put(img, ex - 1 + (f == RIGHT ? 2 : 0), ey + 4, Dark(2));
}

void Wraith(Image& img, Facing f, int phase) {
    const int bob = phase;
    const int lean = Lean(f);
    const double cx = 16 + lean;
    // robe: a tall narrow shape with torn strips at the bottom
    for (int y = 3 + bob; y <= 30; ++y) {
        const double k = (y - (3 + bob)) / 27.0;
        double half =
            k < 0.28 ? 6.0 * std::sqrt(std::max(0.0, 1 - std::pow((0.28 - k) / 0.28, 2))) : 6.0 + (k - 0.28) * 4.5;
        const double shift = -lean * k * k * 4.0;
        const int x0 = static_cast<int>(std::lround(cx + shift - half)),
                  x1 = static_cast<int>(std::lround(cx + shift + half)) - 1;
        for (int x = x0; x <= x1; ++x) {
            const int strip = (x - x0) / 2;
            const int cut = 25 + bob + static_cast<int>((Hash3(strip, phase, 33) % 4));
            if (y > cut) continue;
            double t = 1.0 - k * 0.24 - std::abs(x - (cx + shift)) * 0.02;
            if ((x - x0) % 4 == 1 && k > 0.4) t -= 0.10;            // folds
            const bool rim = (x == x0 || x == x1) && y < 24 + bob;  // a pale rim along its sides, never fading
            Put(img, x, y, rim ? At(U_VIOLET, y < 12 + bob ? 2 : 1) : Shade(R_VIOLET, t, x, y));
        }
    }
    // the dark opening of the hood
    const int hx = static_cast<int>(cx) + lean * 2, hy = 8 + bob;
    if (f != UP) {
        FillEllipse(img, hx, hy + 1, 4.0, 3.6, Dark(0));
        const uint8_t eye = At(U_GREEN, 3);
        if (f != RIGHT) Put(img, hx - 2, hy + 1, eye);
        if (f != LEFT) Put(img, hx + 1, hy + 1, eye);
        if (f == DOWN) {
            Put(img, hx - 2, hy + 1, eye);
            Put(img, hx + 1, hy + 1, eye);
        }
        if (f != RIGHT) Put(img, hx - 2, hy, At(U_GREEN, 1));
        if (f != LEFT) Put(img, hx + 1, hy, At(U_GREEN, 1));
    }
    // bony hands reaching out
    const uint8_t bone = At(R_BONE, 12);
    if (f == DOWN) {
        // two claws held out from the sleeves
        for (int side : {-1, 1}) {
            const int hx2 = 16 + side * 8;
            Put(img, hx2, 16 + bob, At(R_BONE, 9));
            for (int k = -1; k <= 1; ++k) {
                Put(img, hx2 + k, 17 + bob, bone);
                Put(img, hx2 + k * 1, 18 + bob + (k == 0 ? 1 : 0), bone);
            }
        }
    } else if (f == LEFT || f == RIGHT) {
        const int hx2 = f == LEFT ? 5 : 26;
        for (int i = 0; i < 5; ++i) Put(img, hx2 - lean * (-i), 15 + bob, At(R_VIOLET, 6));
        Put(img, hx2 - lean, 14 + bob, bone);
        Put(img, hx2 - lean, 16 + bob, bone);
        Put(img, hx2 - 2 * lean, 15 + bob, bone);
    }
}

Image Cell(int appearance, Facing f, int cell) {
    Image img = MakeImage(32, 32);
    const int phase = cell == 2 ? 1 : 0;
    if (appearance == 0)
        Shade_(img, f, phase);
    else if (appearance == 1)
        Skull(img, f, phase);
    else
        Wraith(img, f, phase);
    Outline(img, 0, 0, 32, 32, PAL_OUTLINE, false);
    return img;
}

}  // namespace

Image DrawEnemySheet() {
    Image sheet = MakeImage(384, 128);
    for (int a = 0; a < 3; ++a)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                // only cells 1 and 2 are ever shown; 0 repeats 1 and 3 repeats 2
                const int cell = (col == 0 || col == 1) ? 1 : 2;
                const Image c = Cell(a, static_cast<Facing>(row), cell);
                Blit(sheet, (a * 4 + col) * 32, row * 32, c, 0, 0, 32, 32, false);
            }
    return sheet;
}
