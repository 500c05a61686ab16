// Fills and copies between 8-bit surfaces. Palette indices move unchanged. Nothing is clipped for the
// caller: a rectangle that is empty, inverted or not wholly inside its surface fails the call, and
// nothing is drawn.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/display_internal.h"

namespace {

// The rectangle is non-empty and lies wholly inside the surface. Computed in 64 bits so that no
// caller's coordinates can overflow.
bool Inside(const DispSurface* surface, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return left >= 0 && top >= 0 && left < right && top < bottom && right <= surface->width &&
           bottom <= surface->height;
}

bool Usable(const DispSurface* surface) { return surface != nullptr && !DispSurfaceLost(surface); }

// A source that shares memory with its destination is read from a copy of its rectangle, so a copy
// onto itself never reads what it has just written.
struct SourceView {
    const uint8_t* pixels;
    int pitch;
    std::vector<uint8_t> copy;
};

void ViewSource(DispSurface* src, const Rect& rect, const uint8_t* destPixels, SourceView* view) {
    const uint8_t* pixels = DispPixels(src);
    if (pixels != destPixels) {
        view->pixels = pixels + size_t(rect.top) * size_t(src->pitch) + size_t(rect.left);
        view->pitch = src->pitch;
        return;
    }
    size_t w = size_t(rect.right - rect.left);
    size_t h = size_t(rect.bottom - rect.top);
    view->copy.resize(w * h);
    for (size_t y = 0; y < h; ++y) {
        std::memcpy(view->copy.data() + y * w, pixels + (size_t(rect.top) + y) * size_t(src->pitch) + size_t(rect.left),
                    w);
    }
    view->pixels = view->copy.data();
    view->pitch = int(w);
}

// A keyed row: each source pixel but index 0 replaces the one under it. Eight at a time, as one 64-bit
// word, where the row allows: a byte's top bit says whether it is not 0 (its low seven bits plus 0x7f
// reach 0x80 exactly when one is set, and no sum carries into the next byte), and that bit widened to
// the whole byte chooses the source's byte or the destination's.
void CopyKeyedRow(uint8_t* out, const uint8_t* in, int64_t w) {
    constexpr uint64_t LOW7 = 0x7f7f7f7f7f7f7f7fULL;
    int64_t x = 0;
    for (; x + 8 <= w; x += 8) {
        uint64_t from;
        std::memcpy(&from, in + x, 8);
        if (from == 0) continue;
        uint64_t under;
        std::memcpy(&under, out + x, 8);
        const uint64_t set = ((((from & LOW7) + LOW7) | from) & ~LOW7) >> 7;
        const uint64_t mask = set * 0xff;
        under = (under & ~mask) | (from & mask);
        std::memcpy(out + x, &under, 8);
    }
    for (; x < w; ++x) {
        if (in[x] != 0) out[x] = in[x];
    }
}

}  // namespace

bool DispFill(DispSurface* dest, const Rect& rect, uint8_t index) {
    if (!Usable(dest) || !Inside(dest, rect.left, rect.top, rect.right, rect.bottom)) return false;
    uint8_t* row = DispPixels(dest) + size_t(rect.top) * size_t(dest->pitch) + size_t(rect.left);
    size_t w = size_t(rect.right - rect.left);
    for (int32_t y = rect.top; y < rect.bottom; ++y, row += dest->pitch) std::memset(row, index, w);
    DispNoteWrite(dest);
    return true;
}

bool DispCopy(DispSurface* dest, int dx, int dy, DispSurface* src, const Rect& srcRect, bool keyed) {
    if (!Usable(dest) || !Usable(src)) return false;
    if (!Inside(src, srcRect.left, srcRect.top, srcRect.right, srcRect.bottom)) return false;
    int64_t w = int64_t(srcRect.right) - srcRect.left;
    int64_t h = int64_t(srcRect.bottom) - srcRect.top;
    if (!Inside(dest, dx, dy, dx + w, dy + h)) return false;

    uint8_t* out = DispPixels(dest) + size_t(dy) * size_t(dest->pitch) + size_t(dx);
    SourceView view;
    ViewSource(src, srcRect, DispPixels(dest), &view);
    const uint8_t* in = view.pixels;
    if (keyed && src->colorKey) {
        for (int64_t y = 0; y < h; ++y, out += dest->pitch, in += view.pitch) CopyKeyedRow(out, in, w);
    } else {
        for (int64_t y = 0; y < h; ++y, out += dest->pitch, in += view.pitch) std::memcpy(out, in, size_t(w));
    }
    DispNoteWrite(dest);
    return true;
}

bool DispStretch(DispSurface* dest, const Rect* destRect, DispSurface* src, const Rect* srcRect, bool keyed) {
    if (!Usable(dest) || !Usable(src)) return false;
    Rect d = destRect ? *destRect : Rect{0, 0, dest->width, dest->height};
    Rect s = srcRect ? *srcRect : Rect{0, 0, src->width, src->height};
    if (!Inside(dest, d.left, d.top, d.right, d.bottom)) return false;
    if (!Inside(src, s.left, s.top, s.right, s.bottom)) return false;

    const int64_t dw = int64_t(d.right) - d.left;
    const int64_t dh = int64_t(d.bottom) - d.top;
    const int64_t sw = int64_t(s.right) - s.left;
    const int64_t sh = int64_t(s.bottom) - s.top;
    SourceView view;
    ViewSource(src, s, DispPixels(dest), &view);
    const bool skipZero = keyed && src->colorKey;

    // Nearest pixel: destination column x takes source column x * sw / dw (and the same for rows),
    // so a doubling repeats every source pixel exactly twice. Same-width and doubled rows, the
    // common cases of presentation, take shorter paths.
    uint8_t* out = DispPixels(dest) + size_t(d.top) * size_t(dest->pitch) + size_t(d.left);
    for (int64_t y = 0; y < dh; ++y, out += dest->pitch) {
        const uint8_t* in = view.pixels + size_t(y * sh / dh) * size_t(view.pitch);
        if (sw == dw && !skipZero) {
            std::memcpy(out, in, size_t(dw));
            continue;
        }
        if (sw * 2 == dw && !skipZero) {
            for (int64_t x = 0; x < sw; ++x) {
                out[2 * x] = in[x];
                out[2 * x + 1] = in[x];
            }
            continue;
        }
        for (int64_t x = 0; x < dw; ++x) {
            uint8_t v = in[x * sw / dw];
            if (!skipZero || v != 0) out[x] = v;
        }
    }
    DispNoteWrite(dest);
    return true;
}
