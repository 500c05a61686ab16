// The tiles under the play view: a 6x6 block of 32x32 map chips, shifted by the camera's offset inside
// its first tile, wrapping around the grid.
#include "actors/draw.h"
#include "graphics/graphics.h"
#include "stage/stage.h"

namespace {

constexpr int32_t TILES_DRAWN = 6;

}  // namespace

void DrawMap() {
    const int32_t tx0 = StageState.cameraX >> 5;
    const int32_t fx = StageState.cameraX & 31;
    const int32_t ty0 = StageState.cameraY >> 5;
    const int32_t fy = StageState.cameraY & 31;
    for (int32_t j = 0; j < TILES_DRAWN; ++j) {
        const int32_t row = (ty0 + j) & (StageMap.height - 1);
        for (int32_t i = 0; i < TILES_DRAWN; ++i) {
            const int32_t col = (tx0 + i) & (StageMap.width - 1);
            const uint8_t code = TileAt(col, row);
            // The sheet is 8 chips wide; chips are drawn opaque.
            DDBltClip(&BackBuffer, VIEW_LEFT + 32 * i - fx, VIEW_TOP + 32 * j - fy, 32, 32,
                      &BitmapSurfaces[SLOT_MAPCHIP], (code % 8) * 32, (code / 8) * 32, 0);
        }
    }
}
