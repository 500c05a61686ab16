// Two other translucent copies, for timing beside the game's HalfBlendBlt: the plain per-pixel loop, and
// groups of eight pixels handled with 64-bit integer operations.
#include "half_blend_variants.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t HIGH = 0x8080808080808080ull;

// 0x80 in every byte of v that is not zero, 0 elsewhere (no carry crosses a byte).
inline uint64_t NonZeroBytes(uint64_t v) { return (((v & LOW7) + LOW7) | v) & HIGH; }

// The low four bytes of v, each moved into the low byte of its own 16-bit lane.
inline uint64_t SpreadBytes(uint64_t v) {
    v &= 0xFFFFFFFFull;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}

inline uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof(v)); }

// Four table entries from four 16-bit indices, as the four low bytes of the answer.
inline uint64_t LookUp4(uint64_t indices, const uint8_t* table) {
    return uint64_t(table[indices & 0xFFFF]) | uint64_t(table[(indices >> 16) & 0xFFFF]) << 8 |
           uint64_t(table[(indices >> 32) & 0xFFFF]) << 16 | uint64_t(table[indices >> 48]) << 24;
}

// The offsets 0..length-1 whose destination (to + i) and source (from + i) both lie in their surfaces.
struct Span {
    int64_t begin;
    int64_t end;  // exclusive; empty when end <= begin
};

Span Overlap(int64_t length, int64_t to, int64_t toSize, int64_t from, int64_t fromSize) {
    return Span{std::max({int64_t(0), -to, -from}), std::min({length, toSize - to, fromSize - from})};
}

inline void BlendPixel(uint8_t* d, uint8_t s, const uint8_t* table) {
    if (*d != 0 && s != 0) {
        *d = table[unsigned(*d) << 8 | s];
    }
}

// A cell's copy with both surfaces locked: the rows and columns of the cell that lie inside both.
struct Locked {
    DispLockInfo to;
    DispLockInfo from;
    Span rows;
    Span columns;
};

// What every variant does first: false, drawing nothing, without a table or a source, or when a surface
// will not lock; else both surfaces locked (UnlockBoth undoes it) and the cell clipped against them.
bool LockCell(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx, int32_t sy,
              const uint8_t* table, Locked* out) {
    if (table == nullptr || src == nullptr || !DDLockSurface(dest, &out->to)) {
        return false;
    }
    if (!DDLockSurface(src, &out->from)) {
        DispUnlock(dest->surface);
        return false;
    }
    out->rows = Overlap(h, dy, out->to.height, sy, out->from.height);
    out->columns = Overlap(w, dx, out->to.width, sx, out->from.width);
    return true;
}

void UnlockBoth(GfxSurface* dest, GfxSurface* src) {
    DispUnlock(dest->surface);
    DispUnlock(src->surface);
}

}  // namespace

bool HalfBlendPlainLoop(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                        int32_t sy, const uint8_t* table) {
    Locked l;
    if (!LockCell(dest, dx, dy, w, h, src, sx, sy, table, &l)) {
        return false;
    }
    for (int64_t r = l.rows.begin; r < l.rows.end; ++r) {
        uint8_t* toRow = l.to.pixels + (int64_t(dy) + r) * l.to.pitch;
        const uint8_t* fromRow = l.from.pixels + (int64_t(sy) + r) * l.from.pitch;
        for (int64_t c = l.columns.begin; c < l.columns.end; ++c) {
            BlendPixel(toRow + (dx + c), fromRow[sx + c], table);
        }
    }
    UnlockBoth(dest, src);
    return true;
}

bool HalfBlendGroups8(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                      int32_t sy, const uint8_t* table) {
    Locked l;
    if (!LockCell(dest, dx, dy, w, h, src, sx, sy, table, &l)) {
        return false;
    }
    const int64_t colBegin = l.columns.begin;
    const int64_t colEnd = l.columns.end;
    for (int64_t r = l.rows.begin; r < l.rows.end; ++r) {
        // Row starts; columns are added as whole offsets so no pointer ever leaves its surface.
        uint8_t* toRow = l.to.pixels + (int64_t(dy) + r) * l.to.pitch;
        const uint8_t* fromRow = l.from.pixels + (int64_t(sy) + r) * l.from.pitch;
        for (int64_t g = int64_t(w) - 8; g > -8; g -= 8) {
            if (g >= colBegin && g + 8 <= colEnd) {
                uint8_t* d = toRow + (dx + g);
                const uint64_t under = Load8(d);
                const uint64_t over = Load8(fromRow + (sx + g));
                const uint64_t blend = NonZeroBytes(under) & NonZeroBytes(over);
                if (blend == 0) {
                    continue;  // nothing to lay over: transparent source or black screen
                }
                const uint64_t keep = (blend >> 7) * 0xFF;  // 0xFF in each byte to blend
                const uint64_t low = SpreadBytes(under) << 8 | SpreadBytes(over);
                const uint64_t high = SpreadBytes(under >> 32) << 8 | SpreadBytes(over >> 32);
                const uint64_t blended = LookUp4(low, table) | LookUp4(high, table) << 32;
                Store8(d, (blended & keep) | (under & ~keep));
                continue;
            }
            // A group across an edge: only its pixels inside both surfaces.
            const int64_t from = std::max(g, colBegin);
            const int64_t to = std::min(g + 8, colEnd);
            for (int64_t c = from; c < to; ++c) {
                BlendPixel(toRow + (dx + c), fromRow[sx + c], table);
            }
        }
    }
    UnlockBoth(dest, src);
    return true;
}
