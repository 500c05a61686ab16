// A stage file is accepted only if every rule the game's movement relies on holds: power-of-two sides
// (wrapping by masking), pixel sizes matching the tile counts, a grid wholly inside the file, codes with
// an image and an attribute, room for the closed objects and the player, and room for the enemies.
#include "stage/stage_check.h"

#include "common/common.h"
#include "stage/stage.h"

namespace {

int32_t ReadInt32(std::span<const uint8_t> file, size_t offset) {
    uint32_t v = uint32_t(file[offset]) | (uint32_t(file[offset + 1]) << 8) | (uint32_t(file[offset + 2]) << 16) |
                 (uint32_t(file[offset + 3]) << 24);
    return int32_t(v);
}

bool IsPowerOfTwoSide(int32_t n) { return n >= 1 && n <= STAGE_MAX_TILES && (n & (n - 1)) == 0; }

bool Reject(const char* reason) {
    DebugTrace(reason);
    return false;
}

}  // namespace

bool CheckStageFile(std::span<const uint8_t> file, StageFileHeader* header) {
    if (file.size() < STAGE_GRID_OFFSET) {
        return Reject("LoadMapData: the file is shorter than its header");
    }
    StageFileHeader h = {};
    h.width = ReadInt32(file, STAGE_SKIP_BYTES);
    h.height = ReadInt32(file, STAGE_SKIP_BYTES + 4);
    h.pixelWidth = ReadInt32(file, STAGE_SKIP_BYTES + 8);
    h.pixelHeight = ReadInt32(file, STAGE_SKIP_BYTES + 12);

    if (!IsPowerOfTwoSide(h.width) || !IsPowerOfTwoSide(h.height)) {
        return Reject("LoadMapData: width and height must be powers of two from 1 to 512");
    }
    if (h.pixelWidth != h.width * 32 || h.pixelHeight != h.height * 32) {
        return Reject("LoadMapData: the pixel size is not 32 times the tile count");
    }
    size_t tiles = size_t(h.width) * size_t(h.height);
    if (file.size() - STAGE_GRID_OFFSET < tiles) {
        return Reject("LoadMapData: the file is shorter than its grid");
    }
    int32_t freeTiles = 0;
    for (size_t i = 0; i < tiles; ++i) {
        uint8_t code = file[STAGE_GRID_OFFSET + i];
        if (code > 15) {
            return Reject("LoadMapData: a tile code is above 15");
        }
        if (TileAttributes[code] == 0) {
            freeTiles += 1;
        }
    }
    if (freeTiles < STAGE_MIN_FREE_TILES) {
        return Reject("LoadMapData: fewer than 101 free tiles");
    }
    if (h.pixelWidth < STAGE_MIN_WORLD_PIXELS && h.pixelHeight < STAGE_MIN_WORLD_PIXELS) {
        return Reject("LoadMapData: the world is smaller than 1024 pixels both ways");
    }
    *header = h;
    return true;
}
