// The head-up counters from the accessory sheet: the stage number (two digits at most, no leading zero)
// and the tries left.
#include "actors/draw.h"
#include "common/common.h"
#include "graphics/graphics.h"

void DrawStageNumber() {
    GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
    DDBltClip(&BackBuffer, 80, 40, 64, 16, sheet, 0, 0, 1);
    int32_t n = StageNo;
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t d = n % 10;
        n /= 10;
        if (i == 1 && d == 0) {
            break;
        }
        // Units at (96, 56), tens at (80, 56).
        DDBltClip(&BackBuffer, (6 - i) * 16, 56, 16, 16, sheet, (d + 4) * 16, 0, 1);
    }
}

void DrawLives() {
    GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
    DDBltClip(&BackBuffer, 192, 40, 32, 16, sheet, 0, 16, 1);
    // The digit of Lives sits at x 32 + 16 * Lives; a count off the sheet draws nothing.
    const int32_t digitX = int32_t((uint32_t(Lives) + 2u) * 16u);
    DDBltClip(&BackBuffer, 224, 40, 16, 16, sheet, digitX, 16, 1);
}
