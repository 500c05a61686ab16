// The rippling copy of the title logo: one-pixel strips, each shifted sideways along a sine wave whose
// phase moves on by one degree a call.
#include <cmath>

#include "graphics/dd_rect.h"
#include "graphics/graphics.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr int32_t FULL_TURN = 360;

}  // namespace

void DDWaveBlt(GfxSurface* dest, int32_t dx, int32_t dy, int32_t w, int32_t rows, int32_t frequency, int32_t amplitude,
               GfxSurface* src, int32_t sx, int32_t sy, int32_t key) {
    if (rows > 0) {
        const int32_t step = FULL_TURN / rows;
        for (int32_t i = 0; i < rows; ++i) {
            // (i + 1) * step never passes 360.
            const double angle = double(WavePhase) + double((i + 1) * step);
            const double shift = std::trunc(std::sin(angle * frequency * DEGREES_TO_RADIANS) * amplitude);
            const int64_t x = int64_t(dx) + int64_t(shift);
            const int64_t y = int64_t(dy) + i;
            const int64_t fromY = int64_t(sy) + i;
            if (FitsInt32(x) && FitsInt32(y) && FitsInt32(fromY)) {
                DDBltClip(dest, int32_t(x), int32_t(y), w, 1, src, sx, int32_t(fromY), key);
            }
        }
    }
    ++WavePhase;
    if (WavePhase >= FULL_TURN) {
        WavePhase = 0;
    }
}
