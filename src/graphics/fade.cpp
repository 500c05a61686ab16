// Palette fading: a faded copy of a palette at one level, and the two step-by-step fades that walk a
// quarter sine wave so the change is slow near full brightness and quick near the target colour.
#include <cmath>
#include <cstring>

#include "graphics/graphics.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double FADE_OUT_START = 90.0;
constexpr double FADE_IN_START = 0.0;
constexpr int32_t FULL_LEVEL = 256;

// One channel at a level out of 256, in 32-bit signed arithmetic (wrapping, as the unsigned sum is cast
// back) with an arithmetic shift; the low 8 bits are kept.
uint8_t FadeChannel(uint8_t source, int32_t level, int32_t target) {
    const uint32_t sum =
        uint32_t(source) * uint32_t(level) + uint32_t(target & 0xFF) * (uint32_t(FULL_LEVEL) - uint32_t(level));
    return uint8_t(uint32_t(int32_t(sum) >> 8) & 0xFFu);
}

// The level for an angle: sin(angle) * 256, cut towards zero and held to 0..256 (a step that does not
// divide 90 would otherwise overshoot on the last call).
int32_t LevelForAngle(double angle) {
    const double level = std::trunc(std::sin(angle * DEGREES_TO_RADIANS) * double(FULL_LEVEL));
    if (!(level > 0.0)) {
        return 0;
    }
    if (level > double(FULL_LEVEL)) {
        return FULL_LEVEL;
    }
    return int32_t(level);
}

}  // namespace

void FadePalette(PalEntry* dst, int32_t first, int32_t last, int32_t level, int32_t red, int32_t green, int32_t blue,
                 const PalEntry* src) {
    if (dst == nullptr || src == nullptr) {
        return;
    }
    std::memmove(dst, src, 256 * sizeof(PalEntry));
    // Only entries of the palette are touched, whatever range is asked for.
    const int32_t from = first < 0 ? 0 : first;
    const int32_t to = last > 255 ? 255 : last;
    for (int32_t i = from; i <= to; ++i) {
        dst[i].red = FadeChannel(src[i].red, level, red);
        dst[i].green = FadeChannel(src[i].green, level, green);
        dst[i].blue = FadeChannel(src[i].blue, level, blue);
        dst[i].flags = 1;
    }
}

bool FadeOutStep(PalEntry* dst, int32_t first, int32_t last, int32_t red, int32_t green, int32_t blue, double step,
                 const PalEntry* src) {
    if (FadeOutAngle > 0.0) {
        FadeOutAngle -= step;
    }
    FadePalette(dst, first, last, LevelForAngle(FadeOutAngle), red, green, blue, src);
    if (FadeOutAngle <= 0.0) {
        FadeOutAngle = FADE_OUT_START;
        return true;
    }
    return false;
}

bool FadeInStep(PalEntry* dst, int32_t first, int32_t last, int32_t red, int32_t green, int32_t blue, double step,
                const PalEntry* src) {
    if (FadeInAngle < 90.0) {
        FadeInAngle += step;
    }
    FadePalette(dst, first, last, LevelForAngle(FadeInAngle), red, green, blue, src);
    if (FadeInAngle >= 90.0) {
        FadeInAngle = FADE_IN_START;
        return true;
    }
    return false;
}
