// The light gauge: it runs down by 4 each play frame and up by 3000 with each opened object, and the
// palette darkens with it. The level shown is the gauge / 100, the blend factor out of 256.
#include "graphics/graphics.h"
#include "platform/display.h"
#include "stage/stage.h"

namespace {

constexpr int32_t LIGHT_TICK = -4;

}  // namespace

void AddLight(int32_t* gauge, int32_t delta) {
    int64_t value = int64_t(*gauge) + delta;
    if (value < LIGHT_MIN) {
        value = LIGHT_MIN;
    } else if (value > LIGHT_MAX) {
        value = LIGHT_MAX;
    }
    *gauge = int32_t(value);
}

void ShowLightLevel() {
    FadePalette(WorkPalette, 0, FADED_ENTRIES - 1, StageState.LightGauge / 100, 0, 0, 0, BasePalette);
    if (DisplayPalette != nullptr) {
        DispSetPaletteEntries(DisplayPalette, 0, FADED_ENTRIES, WorkPalette);
    }
}

void UpdateLight() {
    int32_t before = StageState.LightGauge / 100;
    AddLight(&StageState.LightGauge, LIGHT_TICK);
    // The palette is rewritten only when the level changes: once every 25 frames.
    if (StageState.LightGauge / 100 != before) {
        ShowLightLevel();
    }
}
