#include "halfblend.h"

namespace {

// The ramp of GLOW_RAMPS holding entry i, or nullptr.
const Ramp* GlowRampOf(int i) {
    for (const Ramp& r : GLOW_RAMPS)
        if (r.Holds(i)) return &r;
    return nullptr;
}

bool Ghostly(int i) {
    for (const Ramp& r : GHOST_RAMPS)
        if (r.Holds(i)) return true;
    return false;
}

}  // namespace

Bytes BuildHalfBlendTable(const Palette& pal) {
    Bytes table(65536);
    for (int d = 0; d < 256; ++d)
        for (int s = d; s < 256; ++s) {
            const Rgb& a = pal[static_cast<size_t>(d)];
            const Rgb& b = pal[static_cast<size_t>(s)];
            const bool fadeD = d >= 1 && d <= FADE_LAST, fadeS = s >= 1 && s <= FADE_LAST;
            int first = 1, last = fadeD || fadeS ? FADE_LAST : 255;
            const int accent = fadeD ? s : d;
            const Ramp* glow = fadeD != fadeS && d != 0 ? GlowRampOf(accent) : nullptr;
            const Rgb mean{static_cast<uint8_t>((a.r + b.r) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
                           static_cast<uint8_t>((a.b + b.b) / 2)};
            if (glow && accent > glow->first && Luma(mean) >= GLOW_MIN_LUMA) {
                first = glow->first;
                last = accent - 1;
            }
            const bool tints = Ghostly(d) || Ghostly(s);
            // compare in doubled units so the mean stays exact
            long best = -1;
            int bestIndex = first;
            for (int i = first; i <= last; ++i) {
                if (!tints && R_TINT.Holds(i)) continue;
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
