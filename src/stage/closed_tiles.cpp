// Scattering the stage's 100 closed objects. Any tile may become one, walls included; a tile already
// closed is drawn again without counting, so exactly 100 more tiles are closed afterwards.
#include "common/common.h"
#include "stage/stage.h"

namespace {

constexpr int32_t CLOSED_OBJECTS = 100;

}  // namespace

void PlaceClosedTiles() {
    int32_t placed = 0;
    while (placed < CLOSED_OBJECTS) {
        int32_t col = Rand() % StageMap.width;  // the column is always drawn first
        int32_t row = Rand() % StageMap.height;
        uint8_t& code = TileAt(col, row);
        if (code == TILE_CLOSED) {
            continue;
        }
        code = TILE_CLOSED;
        placed += 1;
    }
}
