// 16.16 arithmetic that wraps by definition: sums and differences go through uint32_t, shifts left of a
// possibly negative value are done on uint32_t.
#pragma once
#include <cstdint>

inline int32_t FxAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

inline int32_t FxSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Whole pixels (or tiles, with 21) to 16.16.
inline int32_t FxShiftLeft(int32_t value, int bits) { return int32_t(uint32_t(value) << bits); }

inline int32_t FxPixels(int32_t pixels) { return FxShiftLeft(pixels, 16); }

// The tile column or row of a coordinate.
inline int32_t FxTile(int32_t value) { return value >> 21; }
