// Entries of the palette's ramps by position: plain index arithmetic that every picture uses, kept apart
// from the colours, which are themselves worked out from drawn pictures (the ghosts' half-tones).
#include <algorithm>
#include <cmath>

#include "image.h"
#include "palette.h"

uint8_t At(Ramp r, int i) { return static_cast<uint8_t>(r.first + std::clamp(i, 0, r.count - 1)); }

uint8_t Shade(Ramp r, double t, int x, int y) {
    const double pos = std::clamp(t, 0.0, 1.0) * (r.count - 1);
    int base = static_cast<int>(std::floor(pos));
    const double frac = pos - base;
    if (frac > Bayer4(x, y)) ++base;
    return At(r, base);
}

uint8_t ShadeFlat(Ramp r, double t) {
    return At(r, static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (r.count - 1))));
}

uint8_t Dark(int k) {
    static const uint8_t order[8] = {6, 8, 1, 2, 4, 3, 5, 7};
    return order[std::clamp(k, 0, 7)];
}
