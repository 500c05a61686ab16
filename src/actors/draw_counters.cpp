// The head-up counters from the accessory sheet: the stage number (two digits at most, no leading zero)
// and the tries left.
#include "actors/draw.h"
#include "common/common.h"
#include "graphics/graphics.h"

void DrawStageNumber() {
    GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
    DDBltClip(&BackBuffer, 80, 40, 64, 16, sheet, 0, 0, 1);
    DDBltDigits(sheet, StageNo, 96, 56, 16, 64, 0);  // units at (96, 56), tens at (80, 56)
}

void DrawLives() {
    GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
    DDBltClip(&BackBuffer, 192, 40, 32, 16, sheet, 0, 16, 1);
    // The digit of Lives sits at x 32 + 16 * Lives; a count off the sheet draws nothing.
    const int32_t digitX = int32_t((uint32_t(Lives) + 2u) * 16u);
    DDBltClip(&BackBuffer, 224, 40, 16, 16, sheet, digitX, 16, 1);
}
