// The lamp-bearer: a small hooded figure in a scarlet cloak carrying a lantern. Columns are the
// animation cells (0 still, 1 and 2 the slow walking sway, 3 reaching out to open, 4 and 5 the
// collapse), rows the facings (down, left, right, up). Feet stand on the bottom of the cell so the
// collision box (the lower middle 16x16) is the figure's footing. What the lamp lights is painted in
// never-fading colours: the flame and the lantern's frame, the hand that holds it, the face it shows,
// and a rim along the cloak on the lamp's side. At the darkest light the world goes black, and the
// figure still shows its shape and which way it faces.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace {

enum Facing { DOWN = 0, LEFT = 1, RIGHT = 2, UP = 3 };

// A scarlet cloak: no floor is that colour, and it is warm against the pale ghosts.
constexpr Ramp CLOAK = R_SCARLET;

void Lantern(Image& img, int x, int y, bool lit) {
    // x, y: top-left of a 5x7 lantern; the handle arches above it. The frame never fades; a lantern
    // gone out keeps only its dullest brass.
    const uint8_t bright = lit ? At(U_BRASS, 2) : At(U_BRASS, 0), mid = lit ? At(U_BRASS, 1) : At(U_BRASS, 0);
    Put(img, x + 1, y - 1, mid);
    Put(img, x + 2, y - 2, bright);
    Put(img, x + 3, y - 1, mid);
    FillRect(img, x, y, 5, 1, bright);
    FillRect(img, x, y + 1, 5, 4, mid);
    if (lit) {
        FillRect(img, x + 1, y + 1, 3, 4, At(U_AMBER, 3));
        Put(img, x + 2, y + 1, At(U_AMBER, 5));
        Put(img, x + 2, y + 2, At(U_WHITE, 4));
        Put(img, x + 2, y + 3, At(U_AMBER, 6));
        Put(img, x + 2, y + 4, At(U_AMBER, 5));
    } else {
        FillRect(img, x + 1, y + 1, 3, 4, Dark(3));
        Put(img, x + 1, y + 1, At(R_SLATE, 6));
    }
    FillRect(img, x, y + 5, 5, 1, mid);
    Put(img, x + 2, y + 6, At(U_BRASS, 0));
}

double CloakTone(int x, int y, double lx, double ly) {
    // lit by the lantern: brighter the nearer the pixel is to it
    const double d = std::hypot(x - lx, y - ly);
    return std::clamp(0.88 - d * 0.030, 0.40, 0.94);
}

struct Point {
    double x, y;
};

// Standing or walking figure. step: 0 still, 1 and 2 the two steps; reach: the opening action.
// Answers the middle of the lantern's flame.
Point Figure(Image& img, Facing f, int step, bool reach) {
    const int bob = step == 0 ? 0 : (step == 1 ? 0 : 1);
    // lantern place
    int lx, ly;
    switch (f) {
    case DOWN:
        lx = reach ? 20 : 22;
        ly = reach ? 12 : 17;
        break;
    case UP:
        lx = reach ? 7 : 5;
        ly = reach ? 10 : 17;
        break;
    case LEFT:
        lx = reach ? 2 : 5;
        ly = reach ? 12 : 16;
        break;
    default:
        lx = reach ? 25 : 22;
        ly = reach ? 12 : 16;
        break;
    }
    ly += bob;
    const double glowX = lx + 2.5, glowY = ly + 3;

    // feet
    auto boot = [&](int x, int y) {
        FillRect(img, x, y, 3, 2, At(R_EARTH, 3));
        Put(img, x, y, At(R_EARTH, 6));
    };
    if (f == DOWN || f == UP) {
        const int lf = step == 1 ? 28 : 29, rf = step == 2 ? 28 : 29;
        boot(12, lf);
        boot(17, rf);
    } else {
        const int front = f == LEFT ? 11 : 18, back = f == LEFT ? 17 : 12;
        if (step == 0) {
            boot(13, 29);
            boot(16, 29);
        } else if (step == 1) {
            boot(front, 29);
            boot(back, 28);
        } else {
            boot(front + (f == LEFT ? 2 : -2), 28);
            boot(back + (f == LEFT ? -1 : 1), 29);
        }
    }

    // cloak: a bell from the shoulders to the hem
    const int top = 13 + bob, hem = 28;
    for (int y = top; y <= hem; ++y) {
        const double k = static_cast<double>(y - top) / (hem - top);
        double half = 4.0 + k * 3.8;
        double centre = 16;
        if (f == LEFT) centre = 16.5 + k * 0.8;
        if (f == RIGHT) centre = 15.5 - k * 0.8;
        const int x0 = static_cast<int>(std::lround(centre - half)),
                  x1 = static_cast<int>(std::lround(centre + half)) - 1;
        for (int x = x0; x <= x1; ++x) {
            if (y == hem && ((x + step) % 3 == 0)) continue;  // ragged hem
            double t = CloakTone(x, y, glowX, glowY);
            // folds
            if ((f == DOWN || f == UP) && y > top + 4 && (x == 13 || x == 19)) t -= 0.12;
            if ((f == LEFT || f == RIGHT) && y > top + 4 && x == static_cast<int>(centre)) t -= 0.1;
            if (x == x0 || x == x1) t -= 0.08;
            Put(img, x, y, Shade(CLOAK, t, x, y));
        }
    }
    // a belt of rope
    for (int x = 12; x <= 19; ++x) Put(img, x, top + 7, At(R_EARTH, (x % 2) ? 7 : 5));

    // arms and hands
    const uint8_t hand = At(U_SKIN, 1);  // lit by the lamp
    if (f == DOWN) {
        if (reach) {
            FillRect(img, 13, top + 6, 2, 3, At(CLOAK, 6));
            Put(img, 14, top + 9, hand);
            Put(img, 15, top + 9, hand);
            FillRect(img, 19, top + 1, 2, 4, At(CLOAK, 7));
            Put(img, 21, ly + 5 - 1, hand);
        } else {
            FillRect(img, 10, top + 2, 2, 6, At(CLOAK, 4));
            Put(img, 10, top + 8, hand);
            FillRect(img, 20, top + 2, 2, 4, At(CLOAK, 8));
            Put(img, 21, top + 6, hand);
        }
    } else if (f == UP) {
        if (reach) {
            FillRect(img, 17, top - 2, 2, 4, At(CLOAK, 5));
            Put(img, 17, top - 3, hand);
            Put(img, 18, top - 3, hand);
        }
        FillRect(img, 10, top + 2, 2, 4, At(CLOAK, 6));
        FillRect(img, 20, top + 2, 2, 6, At(CLOAK, 3));
    } else {
        const int dir = f == LEFT ? -1 : 1;
        if (reach) {
            for (int i = 0; i < 6; ++i) Put(img, 16 + dir * (2 + i), top + 4, At(CLOAK, 6));
            Put(img, 16 + dir * 8, top + 4, hand);
        } else {
            FillRect(img, f == LEFT ? 11 : 19, top + 2, 2, 5, At(CLOAK, 5));
            Put(img, f == LEFT ? 10 : 21, top + 6, hand);
        }
    }

    // head in its hood
    const int hy = 8 + bob;
    double hx = 16;
    if (f == LEFT) hx = 15;
    if (f == RIGHT) hx = 17;
    for (int y = hy - 6; y <= hy + 5; ++y)
        for (int x = static_cast<int>(hx) - 6; x <= static_cast<int>(hx) + 6; ++x) {
            const double dx = (x + 0.5 - hx) / 5.2, dy = (y + 0.5 - hy) / 5.4;
            if (dx * dx + dy * dy > 1.0) continue;
            Put(img, x, y, Shade(CLOAK, CloakTone(x, y, glowX, glowY) + 0.08, x, y));
        }
    // the hood's point falls back
    if (f == LEFT) {
        Put(img, 20, hy + 1, At(CLOAK, 4));
        Put(img, 21, hy + 2, At(CLOAK, 3));
    }
    if (f == RIGHT) {
        Put(img, 11, hy + 1, At(CLOAK, 4));
        Put(img, 10, hy + 2, At(CLOAK, 3));
    }
    if (f == UP) {
        FillRect(img, 15, hy + 3, 2, 3, At(CLOAK, 3));
    }
    // face
    if (f == DOWN) {
        // the face the lamp shows from below: never fading, so the figure faces you in the dark
        FillEllipse(img, 16, hy + 1.5, 3.3, 3.0, At(U_SKIN, 0));
        FillRect(img, 13, hy - 1, 6, 1, Dark(2));  // shadow of the hood's brim
        FillRect(img, 14, hy + 2, 4, 2, At(U_SKIN, 1));
        Put(img, 14, hy + 1, Dark(0));
        Put(img, 17, hy + 1, Dark(0));
        Put(img, 15, hy + 4, At(R_SKIN, 3));
        Put(img, 16, hy + 4, At(R_SKIN, 3));
    } else if (f == LEFT || f == RIGHT) {
        const int fx = f == LEFT ? 11 : 17;
        FillRect(img, fx, hy, 4, 4, At(U_SKIN, 0));
        FillRect(img, f == LEFT ? fx : fx + 1, hy + 2, 3, 2, At(U_SKIN, 1));
        Put(img, f == LEFT ? fx + 1 : fx + 2, hy + 1, Dark(0));
        Put(img, f == LEFT ? fx - 1 : fx + 4, hy + 2, At(U_SKIN, 1));  // nose
        FillRect(img, f == LEFT ? fx : fx, hy - 1, 4, 1, Dark(2));
    }

    // lantern (behind the body when seen from behind: drawn first then partly covered is too fussy
    // at this size, so it is simply held out to the side)
    Lantern(img, lx, ly, true);
    return {glowX, glowY};
}

// The lamp's light on the cloak: every pixel of the cloak's outer edge that faces the lamp, or lies
// close to it, takes a never-fading red, brighter the nearer it is. `strength` 0..3 dims it (a lamp
// on the ground, a lamp gone out).
void LampRim(Image& fig, Point lamp, int strength) {
    const Image before = fig;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!CLOAK.Holds(Get(before, x, y))) continue;
            const double dx = lamp.x - (x + 0.5), dy = lamp.y - (y + 0.5), d = std::hypot(dx, dy);
            bool rim = false;
            for (const auto& n : dirs)
                if (Get(before, x + n[0], y + n[1]) == 0 && (n[0] * dx + n[1] * dy > 0 || d < 7)) rim = true;
            if (!rim || d > 22) continue;
            const int level = std::clamp((d < 8 ? 3 : (d < 14 ? 2 : 1)) - (3 - strength), 0, 3);
            Put(fig, x, y, At(U_RED, level));
        }
}

// The cloak's edges that face up or to the left catch the light: one lighter pixel along them keeps
// the figure's shape readable on any floor.
void RimLight(Image& fig) {
    const Image before = fig;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t c = Get(before, x, y);
            if (c < CLOAK.first || c >= CLOAK.first + CLOAK.count) continue;
            if (Get(before, x, y - 1) == 0 || Get(before, x - 1, y) == 0)
                Put(fig, x, y, At(CLOAK, std::min(CLOAK.count - 1, c - CLOAK.first + 3)));
        }
}

void Collapse(Image& img, Facing f, int stage) {
    const bool mirror = f == RIGHT;
    Image fig = MakeImage(32, 32);
    if (stage == 0) {
        // on the knees, bent forward, the lantern fallen on its side
        for (int y = 17; y <= 29; ++y) {
            const double k = (y - 17) / 12.0;
            const double half = 5 + k * 5;
            for (int x = static_cast<int>(16 - half); x < static_cast<int>(16 + half); ++x) {
                if (y == 29 && x % 3 == 0) continue;
                Put(fig, x, y, Shade(CLOAK, 0.58 - k * 0.2 - std::abs(x - 16) * 0.01, x, y));
            }
        }
        for (int y = 11; y <= 20; ++y)
            for (int x = 10; x <= 21; ++x) {
                const double dx = (x + 0.5 - 15.5) / 5.0, dy = (y + 0.5 - 16) / 4.8;
                if (dx * dx + dy * dy <= 1.0) Put(fig, x, y, Shade(CLOAK, 0.62 - dy * 0.1, x, y));
            }
        FillRect(fig, 13, 19, 5, 1, Dark(2));
        Put(fig, 9, 26, At(R_SKIN, 6));
        Put(fig, 22, 26, At(R_SKIN, 6));
        // the lantern on its side, guttering
        FillRect(fig, 23, 27, 6, 4, At(U_BRASS, 1));
        FillRect(fig, 23, 27, 6, 1, At(U_BRASS, 2));
        FillRect(fig, 24, 28, 4, 2, At(U_AMBER, 1));
        Put(fig, 25, 28, At(U_AMBER, 4));
        LampRim(fig, {25.5, 28.5}, 3);
    } else {
        // lying face down, the lamp gone out
        for (int y = 21; y <= 29; ++y)
            for (int x = 3; x <= 27; ++x) {
                const double dx = (x + 0.5 - 15) / 12.0, dy = (y + 0.5 - 25.5) / 4.4;
                if (dx * dx + dy * dy > 1.0) continue;
                Put(fig, x, y, Shade(CLOAK, 0.50 - dy * 0.1, x, y));
            }
        FillEllipse(fig, 4.5, 24.5, 3.5, 3.2, At(CLOAK, 4));
        Put(fig, 2, 27, At(R_SKIN, 5));
        Put(fig, 26, 22, At(R_SKIN, 5));
        for (int x = 8; x <= 24; x += 4) Put(fig, x, 25, At(CLOAK, 1));
        // dead lantern with a thread of smoke; only the last of the light still shows the body
        LampRim(fig, {15.5, 12.0}, 2);
        Lantern(fig, 25, 24, false);
        Put(fig, 27, 20, At(R_SLATE, 9));
        Put(fig, 28, 18, At(R_SLATE, 7));
        Put(fig, 27, 16, At(R_SLATE, 5));
    }
    Outline(fig, 0, 0, 32, 32, PAL_OUTLINE, true);
    if (mirror) fig = MirrorX(fig);
    Blit(img, 0, 0, fig, 0, 0, 32, 32, true);
}

Image Cell(Facing f, int cell) {
    Image cellImg = MakeImage(32, 32);
    ShadowEllipse(cellImg, 16, 30.5, cell >= 4 ? 11 : 7, 1.8, PAL_SHADOW);
    if (cell >= 4) {
        Collapse(cellImg, f, cell - 4);
        return cellImg;
    }
    Image fig = MakeImage(32, 32);
    const int step = cell == 1 ? 1 : (cell == 2 ? 2 : 0);
    const Point lamp = Figure(fig, f, step, cell == 3);
    RimLight(fig);
    LampRim(fig, lamp, 3);
    Outline(fig, 0, 0, 32, 32, PAL_OUTLINE, true);
    Blit(cellImg, 0, 0, fig, 0, 0, 32, 32, true);
    return cellImg;
}

}  // namespace

Image DrawPlayerSheet() {
    Image sheet = MakeImage(192, 128);
    for (int row = 0; row < 4; ++row)
        for (int cell = 0; cell < 6; ++cell) {
            const Image c = Cell(static_cast<Facing>(row), cell);
            Blit(sheet, cell * 32, row * 32, c, 0, 0, 32, 32, false);
        }
    return sheet;
}
