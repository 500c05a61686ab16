#include "halfblend.h"

Bytes BuildHalfBlendTable(const Palette& pal) {
    Bytes table(65536);
    for (int d = 0; d < 256; ++d)
        for (int s = d; s < 256; ++s) {
            const Rgb& a = pal[static_cast<size_t>(d)];
            const Rgb& b = pal[static_cast<size_t>(s)];
            // compare in doubled units so the mean stays exact
            const bool fading = d >= 1 && d <= FADE_LAST && s >= 1 && s <= FADE_LAST;
            const int last = fading ? FADE_LAST : 255;
            long best = -1;
            int bestIndex = 1;
            for (int i = 1; i <= last; ++i) {
                const Rgb& c = pal[static_cast<size_t>(i)];
                const long dr = 2 * c.r - (a.r + b.r), dg = 2 * c.g - (a.g + b.g), db = 2 * c.b - (a.b + b.b);
                const long dist = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                // A tie (the mean of two neighbouring shades lies halfway) goes up or down by the
                // darker input's place, the same for (d, s) and (s, d): always taking the lower index
                // would sink every repeated blend, the death blur above all, into the darkest shade.
                const bool up = (d & 1) != 0;
                if (best < 0 || dist < best || (dist == best && up)) {
                    best = dist;
                    bestIndex = i;
                }
            }
            table[static_cast<size_t>(d * 256 + s)] = static_cast<uint8_t>(bestIndex);
            table[static_cast<size_t>(s * 256 + d)] = static_cast<uint8_t>(bestIndex);
        }
    return table;
}
