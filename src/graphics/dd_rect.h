// Rectangles worked out in 64 bits by the blits' clipping, handed to the display only when they fit its
// 32-bit rectangles (one that does not fit could never lie inside a surface anyway).
#pragma once
#include <cstdint>

#include "platform/types.h"

struct WideRect {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

inline bool NarrowRect(const WideRect& wide, Rect* out) {
    if (!FitsInt32(wide.left) || !FitsInt32(wide.top) || !FitsInt32(wide.right) || !FitsInt32(wide.bottom)) {
        return false;
    }
    *out = Rect{int32_t(wide.left), int32_t(wide.top), int32_t(wide.right), int32_t(wide.bottom)};
    return true;
}
