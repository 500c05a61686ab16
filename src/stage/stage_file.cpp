// Stage files: the 524 bytes the game skips, the 60-byte header with the grid's size, then one byte per
// tile, row by row. The grid's rows are heap blocks of the stage, freed when the stage is left.
#include <cstring>
#include <vector>

#include "common/common.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "stage/stage.h"
#include "stage/stage_check.h"

namespace {

// Out of memory while building the grid: tell the player, then close the game.
bool MemoryFailure() {
    ShowMemoryError();
    WinPostMessage(MSG_CLOSE, 0, 0);
    return false;
}

}  // namespace

const char* StageFileFor(int32_t stageNo) {
    // Stage 1 uses the first file; from stage 6 on the five layouts repeat in order.
    int64_t index = (int64_t(stageNo) - 1) % STAGE_FILE_COUNT;
    if (index < 0) {
        index += STAGE_FILE_COUNT;
    }
    return StageFiles[index];
}

bool LoadMapData(StageMapRecord* map, const char* fileName) {
    std::vector<uint8_t> file;
    // Bytes past the largest grid are never looked at.
    if (!FileReadHead(fileName, &file, STAGE_FILE_MAX_BYTES)) {
        return false;
    }
    return LoadMapBytes(map, file);
}

bool LoadMapBytes(StageMapRecord* map, std::span<const uint8_t> file) {
    StageFileHeader header = {};
    if (!CheckStageFile(file, &header)) {
        return false;
    }
    map->width = header.width;
    map->height = header.height;
    map->pixelWidth = header.pixelWidth;
    map->pixelHeight = header.pixelHeight;

    map->rows = static_cast<uint8_t**>(MemAlloc(size_t(map->height) * sizeof(uint8_t*)));
    if (map->rows == nullptr) {
        return MemoryFailure();
    }
    // Empty row pointers first, so that rows got before a failure can still be freed.
    for (int32_t r = 0; r < map->height; ++r) {
        map->rows[r] = nullptr;
    }
    for (int32_t r = 0; r < map->height; ++r) {
        map->rows[r] = static_cast<uint8_t*>(MemAlloc(size_t(map->width)));
        if (map->rows[r] == nullptr) {
            return MemoryFailure();
        }
    }
    const uint8_t* codes = file.data() + STAGE_GRID_OFFSET;
    for (int32_t r = 0; r < map->height; ++r) {
        std::memcpy(map->rows[r], codes + size_t(r) * size_t(map->width), size_t(map->width));
    }
    return true;
}

void FreeMapData(StageMapRecord* map) {
    if (map->rows != nullptr) {
        for (int32_t r = 0; r < map->height; ++r) {
            MemFree(map->rows[r]);
            map->rows[r] = nullptr;
        }
        MemFree(map->rows);
        map->rows = nullptr;
    }
    // The pixel size stays: nothing reads it until the next stage is loaded.
    map->width = 0;
    map->height = 0;
}
