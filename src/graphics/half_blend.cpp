// Translucent drawing through the blend table: the byte at d * 256 + s is the index to show when s is
// laid half-transparently over d. Index 0 on either side is left alone, so transparent parts of a sprite
// and the black of the screen stay as they are.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "graphics/graphics.h"
#include "platform/files.h"

namespace {

struct Span {
    int64_t begin;
    int64_t end;  // exclusive; empty when end <= begin
};

// The offsets 0..length-1 whose destination (to + i) and source (from + i) both lie in their surfaces.
Span Overlap(int64_t length, int64_t to, int64_t toSize, int64_t from, int64_t fromSize) {
    return Span{std::max({int64_t(0), -to, -from}), std::min({length, toSize - to, fromSize - from})};
}

uint8_t* PixelAt(const DispLockInfo& lock, int64_t x, int64_t y) {
    return lock.pixels + ptrdiff_t(y) * lock.pitch + ptrdiff_t(x);
}

constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t HIGH = 0x8080808080808080ull;

// 0x80 in every byte of v that is not zero, 0 elsewhere (no carry crosses a byte).
uint64_t NonZeroBytes(uint64_t v) { return (((v & LOW7) + LOW7) | v) & HIGH; }

// The low four bytes of v, each moved to the low byte of its own 16-bit lane.
uint64_t SpreadBytes(uint64_t v) {
    v &= 0xFFFFFFFFull;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}

// Four table bytes for four 16-bit indices d * 256 + s, as the low four bytes of the answer.
uint64_t LookUp4(uint64_t indices, const uint8_t* table) {
    return uint64_t(table[indices & 0xFFFF]) | uint64_t(table[(indices >> 16) & 0xFFFF]) << 8 |
           uint64_t(table[(indices >> 32) & 0xFFFF]) << 16 | uint64_t(table[indices >> 48]) << 24;
}

// Eight pixels at once: the blend where both the screen and the sprite are not index 0, the screen's
// own byte elsewhere. A group with nothing to blend (a transparent part of the sprite, black screen) is
// left without a store.
void BlendGroup(uint8_t* d, const uint8_t* s, const uint8_t* table) {
    uint64_t under;
    uint64_t over;
    std::memcpy(&under, d, sizeof under);
    std::memcpy(&over, s, sizeof over);
    const uint64_t blend = NonZeroBytes(under) & NonZeroBytes(over);
    if (blend == 0) {
        return;
    }
    const uint64_t keep = (blend >> 7) * 0xFF;  // 0xFF in each byte to blend
    const uint64_t low = SpreadBytes(under) << 8 | SpreadBytes(over);
    const uint64_t high = SpreadBytes(under >> 32) << 8 | SpreadBytes(over >> 32);
    const uint64_t blended = LookUp4(low, table) | LookUp4(high, table) << 32;
    const uint64_t result = (blended & keep) | (under & ~keep);
    std::memcpy(d, &result, sizeof result);
}

void BlendPixel(uint8_t* d, uint8_t s, const uint8_t* table) {
    if (*d != 0 && s != 0) {
        *d = table[unsigned(*d) << 8 | s];
    }
}

}  // namespace

bool LoadHalfBlendTable(uint8_t* table, const char* fileName) {
    if (table == nullptr || fileName == nullptr) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!FileReadHead(fileName, &bytes, HALF_BLEND_TABLE_SIZE)) {
        return false;
    }
    // A short file fills only the start of the table; the rest stays as it was.
    if (!bytes.empty()) {
        std::memcpy(table, bytes.data(), std::min(bytes.size(), size_t(HALF_BLEND_TABLE_SIZE)));
    }
    return true;
}

bool HalfBlendBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx,
                  int32_t sy, const uint8_t* table) {
    if (table == nullptr || src == nullptr) {
        return false;
    }
    DispLockInfo to;
    if (!DDLockSurface(dest, &to)) {
        return false;
    }
    DispLockInfo from;
    if (!DDLockSurface(src, &from)) {
        DispUnlock(dest->surface);
        return false;
    }
    // Pixels whose destination lies outside the destination are skipped, and so are those whose source
    // lies outside the source: a sheet smaller than the cell asked for draws less.
    const Span rows = Overlap(h, dy, to.height, sy, from.height);
    const Span columns = Overlap(w, dx, to.width, sx, from.width);
    // Each row in groups of eight from the right: a group wholly inside both surfaces in one go, a group
    // across an edge pixel by pixel.
    for (int64_t r = rows.begin; r < rows.end; ++r) {
        // The rows' starts; a column is added as a whole offset, so no pointer leaves its surface.
        uint8_t* d = PixelAt(to, 0, dy + r);
        const uint8_t* s = PixelAt(from, 0, sy + r);
        for (int64_t g = int64_t(w) - 8; g > -8; g -= 8) {
            if (g >= columns.begin && g + 8 <= columns.end) {
                BlendGroup(d + (dx + g), s + (sx + g), table);
                continue;
            }
            for (int64_t c = std::max(g, columns.begin); c < std::min(g + 8, columns.end); ++c) {
                BlendPixel(d + (dx + c), s[sx + c], table);
            }
        }
    }
    DispUnlock(dest->surface);
    DispUnlock(src->surface);
    return true;
}

bool HalfBlendSmooth(GfxSurface* surface, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* table) {
    if (table == nullptr) {
        return false;
    }
    DispLockInfo lock;
    if (!DDLockSurface(surface, &lock)) {
        return false;
    }
    if (x < 0 || y < 0 || w < 0 || h < 0 || int64_t(x) + w > lock.width || int64_t(y) + h > lock.height) {
        DispUnlock(surface->surface);
        DebugTrace("HALFBLENDSMOOTH_RECT_ERR");
        return false;
    }
    // Row by row from the top, left to right, in place: the pixels above and to the left already hold
    // their smoothed values when they are read, those below and to the right still their old ones.
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* row = PixelAt(lock, x, int64_t(y) + r);
        for (int32_t c = 0; c < w; ++c) {
            unsigned v = row[c];
            if (r > 0) {
                v = table[v << 8 | row[c - lock.pitch]];
            }
            if (r < h - 1) {
                v = table[v << 8 | row[c + lock.pitch]];
            }
            if (c > 0) {
                v = table[v << 8 | row[c - 1]];
            }
            if (c < w - 1) {
                v = table[v << 8 | row[c + 1]];
            }
            row[c] = uint8_t(v);
        }
    }
    DispUnlock(surface->surface);
    return true;
}
