// The title's pictures, drawn into the back buffer.
#include "flow/flow.h"
#include "graphics/graphics.h"

void DrawTitleBackground() {
    DDFillRect(&BackBuffer, 0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0);
    DDBltClip(&BackBuffer, VIEW_LEFT, VIEW_TOP, VIEW_SIZE, VIEW_SIZE, &BitmapSurfaces[SLOT_TITLE], 0, 0, 0);
}

void DrawTitleLogo() { DDBltClip(&BackBuffer, 96, 40, 128, 32, &BitmapSurfaces[SLOT_ACCESSORY], 0, 32, 1); }

// The label, then the units digit at x 208 and the tens digit, unless it is 0, at x 192 over it: the
// 32-pixel cells overlap by 16 and rely on the colour key. Higher digits are not shown.
void DrawRecord() {
    GfxSurface* sheet = &BitmapSurfaces[SLOT_ACCESSORY];
    DDBltClip(&BackBuffer, 80, 168, 96, 32, sheet, 0, 64, 1);
    DDBltDigits(sheet, RecordValue, 208, 168, 32, 0, 96);
}
