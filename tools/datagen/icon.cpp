// The window icon: the lantern of the game, lit, in a ring of its own light. Index 0 around it is
// transparent.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

Image DrawIcon() {
    Image img = MakeImage(64, 64);
    // halo: dithered rings of warm light fading out
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 36);
            if (r < 30) {
                const double k = 1.0 - r / 30.0;
                if (k * 1.3 > Bayer4(x, y)) Put(img, x, y, Shade(R_LAMP, k * 0.5, x, y));
            }
        }
    // the handle ring
    for (int y = 2; y < 16; ++y)
        for (int x = 22; x < 42; ++x) {
            const double r = std::hypot((x + 0.5 - 32) / 8.0, (y + 0.5 - 12) / 8.0);
            if (r > 0.8 && r < 1.0 && y < 13) Put(img, x, y, Shade(R_BRASS, 0.5 + (32 - x) * 0.02, x, y));
        }
    // the cap: a roof of brass
    for (int j = 0; j < 7; ++j) {
        const int half = 4 + j * 2;
        for (int x = 32 - half; x < 32 + half; ++x)
            Put(img, x, 13 + j, Shade(R_BRASS, 0.75 - j * 0.04 - (x - 32) * 0.015, x, 13 + j));
    }
    FillRect(img, 18, 20, 28, 3, At(R_BRASS, 5));
    FillRect(img, 18, 20, 28, 1, At(R_BRASS, 10));
    // the glass and the flame
    for (int y = 23; y < 50; ++y)
        for (int x = 20; x < 44; ++x) {
            const double d = std::hypot((x + 0.5 - 32) / 11.0, (y + 0.5 - 38) / 14.0);
            Put(img, x, y, Shade(R_LAMP, 0.95 - d * 0.55, x, y));
        }
    for (int y = 28; y < 46; ++y) {
        const double k = (y - 28) / 18.0;
        const double half = std::sin(k * 3.14159) * 4.2 * (0.4 + k * 0.6);
        for (int x = static_cast<int>(32 - half); x <= static_cast<int>(32 + half); ++x)
            Put(img, x, y, At(R_LAMP, y < 34 ? 19 : 18));
    }
    FillRect(img, 31, 44, 2, 4, At(R_EARTH, 3));  // wick
    // the frame bars
    for (int y = 23; y < 50; ++y) {
        Put(img, 19, y, At(R_BRASS, 6));
        Put(img, 20, y, At(R_BRASS, 3));
        Put(img, 43, y, At(R_BRASS, 3));
        Put(img, 44, y, At(R_BRASS, 2));
        Put(img, 31, y, At(R_BRASS, 4));
    }
    // the base
    FillRect(img, 17, 50, 30, 4, At(R_BRASS, 4));
    FillRect(img, 17, 50, 30, 1, At(R_BRASS, 9));
    FillRect(img, 21, 54, 22, 2, At(R_BRASS, 2));
    Outline(img, 0, 0, 64, 64, PAL_OUTLINE, false);
    return img;
}
