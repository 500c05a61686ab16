// The checks a stage file passes before anything is allocated for its grid.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t STAGE_SKIP_BYTES = 524;
constexpr size_t STAGE_HEADER_BYTES = 60;
constexpr size_t STAGE_GRID_OFFSET = STAGE_SKIP_BYTES + STAGE_HEADER_BYTES;
constexpr int32_t STAGE_MAX_TILES = 512;  // per side
constexpr size_t STAGE_FILE_MAX_BYTES = STAGE_GRID_OFFSET + size_t(STAGE_MAX_TILES) * STAGE_MAX_TILES;
// Set-up closes 100 free tiles and then needs one more for the player.
constexpr int32_t STAGE_MIN_FREE_TILES = 101;
// Below this in both directions the enemies may find no place away from the player.
constexpr int32_t STAGE_MIN_WORLD_PIXELS = 1024;

struct StageFileHeader {
    int32_t width;
    int32_t height;
    int32_t pixelWidth;
    int32_t pixelHeight;
};

// True when the file describes a grid the game can play; *header then holds its four sizes. On false the
// reason has gone to DebugTrace.
bool CheckStageFile(std::span<const uint8_t> file, StageFileHeader* header);
