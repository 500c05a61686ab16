// The drawing primitives on surface records: a fill, a copy and a scaled copy. Each one trims its
// rectangles against the surfaces' recorded sizes the way the game has always done it; whatever the
// trimming leaves outside a surface (or empty, or inverted) the display refuses, and nothing is drawn.
#include <cmath>

#include "graphics/dd_rect.h"
#include "graphics/graphics.h"

namespace {

bool Usable(const GfxSurface* record) { return record != nullptr && record->surface != nullptr; }

}  // namespace

void DDFillRect(GfxSurface* surface, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
    if (!Usable(surface)) {
        return;
    }
    WideRect r{x, y, int64_t(x) + w, int64_t(y) + h};
    // A negative edge moves to 0 and the far edge stays; otherwise the far edge is held to the size.
    if (r.left < 0) {
        r.left = 0;
    } else if (r.right > surface->width) {
        r.right = surface->width;
    }
    if (r.top < 0) {
        r.top = 0;
    } else if (r.bottom > surface->height) {
        r.bottom = surface->height;
    }
    Rect rect;
    if (NarrowRect(r, &rect)) {
        DispFill(surface->surface, rect, index);
    }
}

void DDBltClip(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t h, GfxSurface* src, int32_t sx, int32_t sy,
               int32_t key) {
    if (!Usable(dest) || !Usable(src)) {
        return;
    }
    WideRect s{sx, sy, int64_t(sx) + w, int64_t(sy) + h};
    int64_t x = dx;
    int64_t y = dy;
    // Source edges before the picture start at its edge; the destination point stays where it was.
    if (s.left < 0) {
        s.left = 0;
    }
    if (s.top < 0) {
        s.top = 0;
    }
    if (s.right > src->width) {
        s.right = src->width;
    }
    if (s.bottom > src->height) {
        s.bottom = src->height;
    }
    if (x < 0) {
        s.left -= x;
        x = 0;
    } else if ((s.right - s.left) + x > dest->width) {
        s.right = dest->width - x + s.left;
    }
    if (y < 0) {
        s.top -= y;
        y = 0;
    } else if ((s.bottom - s.top) + y > dest->height) {
        s.bottom = dest->height - y + s.top;
    }
    Rect rect;
    if (NarrowRect(s, &rect) && FitsInt32(x) && FitsInt32(y)) {
        DispCopy(dest->surface, int(x), int(y), src->surface, rect, key != 0);
    }
}

void DDBltDigits(GfxSurface* sheet, int32_t value, int32_t x, int32_t y, int32_t size, int32_t digitsX,
                 int32_t digitsY) {
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t d = value % 10;
        value /= 10;
        if (i == 1 && d == 0) {
            break;
        }
        DDBltClip(&BackBuffer, x - i * 16, y, size, size, sheet, digitsX + d * size, digitsY, 1);
    }
}

void DDStretchBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, GfxSurface* src, int32_t sx,
                  int32_t sy, int32_t sw, int32_t sh, int32_t key) {
    if (dw <= 0 || dh <= 0 || !Usable(dest) || !Usable(src)) {
        return;
    }
    const double rx = double(sw) / dw;
    const double ry = double(sh) / dh;
    WideRect s{sx, sy, int64_t(sx) + sw, int64_t(sy) + sh};
    WideRect d{dx, dy, int64_t(dx) + dw, int64_t(dy) + dh};
    if (s.left < 0) {
        s.left = 0;
    }
    if (s.top < 0) {
        s.top = 0;
    }
    // Only a rectangle wider (taller) than the whole source is cut to the source's size.
    if (s.right - s.left > src->width) {
        s.right = src->width;
    }
    if (s.bottom - s.top > src->height) {
        s.bottom = src->height;
    }
    // The part of the destination outside the surface is cut off, and the matching source part with it.
    // |edge| < 2^32 and |ratio| < 2^32, so the products stay well inside a 64-bit integer.
    if (d.left < 0) {
        s.left -= int64_t(std::trunc(double(d.left) * rx));
        d.left = 0;
    }
    if (d.right > dest->width) {
        s.right -= int64_t(std::trunc(double(d.right - dest->width) * rx));
        d.right = dest->width;
    }
    if (d.top < 0) {
        s.top -= int64_t(std::trunc(double(d.top) * ry));
        d.top = 0;
    }
    if (d.bottom > dest->height) {
        s.bottom -= int64_t(std::trunc(double(d.bottom - dest->height) * ry));
        d.bottom = dest->height;
    }
    Rect srcRect;
    Rect destRect;
    if (NarrowRect(s, &srcRect) && NarrowRect(d, &destRect)) {
        DispStretch(dest->surface, &destRect, src->surface, &srcRect, key != 0);
    }
}
