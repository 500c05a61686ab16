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
    std::memcpy(table, bytes.data(), std::min(bytes.size(), size_t(HALF_BLEND_TABLE_SIZE)));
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
    const int64_t count = columns.end - columns.begin;
    for (int64_t r = rows.begin; r < rows.end; ++r) {
        uint8_t* d = PixelAt(to, dx + columns.begin, dy + r);
        const uint8_t* s = PixelAt(from, sx + columns.begin, sy + r);
        for (int64_t c = 0; c < count; ++c) {
            const uint8_t under = d[c];
            const uint8_t over = s[c];
            if (under != 0 && over != 0) {
                d[c] = table[unsigned(under) << 8 | over];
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
