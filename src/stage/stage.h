// The stage: the wrapping tile grid read from the stage files, the per-stage state, the stage set-up and
// the light gauge.
#pragma once
#include <cstdint>
#include <span>

// ---- The grid and its files ----

struct StageMapRecord {
    uint8_t** rows;       // `height` rows of `width` tile codes (heap)
    int32_t width;        // tiles per row, a power of two
    int32_t height;       // rows, a power of two
    int32_t pixelWidth;   // 32 * width
    int32_t pixelHeight;  // 32 * height
};

extern StageMapRecord StageMap;

constexpr uint8_t TILE_CLOSED = 8;
constexpr uint8_t TILE_OPENED = 9;
constexpr uint8_t TILE_EXIT = 10;
// 1: the tile blocks the player; 0: the player may stand on it.
extern const uint8_t TileAttributes[16];

constexpr int STAGE_FILE_COUNT = 5;
extern const char* const StageFiles[STAGE_FILE_COUNT];
// The stage file of stage n (from 1): the five layouts repeat.
const char* StageFileFor(int32_t stageNo);

bool LoadMapData(StageMapRecord* map, const char* fileName);
// The same loader on a file already in memory.
bool LoadMapBytes(StageMapRecord* map, std::span<const uint8_t> file);
void FreeMapData(StageMapRecord* map);

// The tile code at (col, row); both must be inside the grid.
inline uint8_t& TileAt(int32_t col, int32_t row) { return StageMap.rows[row][col]; }

// ---- Per-stage state and the light gauge ----

struct StageStateRecord {
    int32_t GameState;     // 0 set up, 1 running, -1 leave
    int32_t GameSubState;  // 0 start, 1 play, 2 clear, 3 death, 4 end
    int32_t cameraX;       // world pixel at the play view's left edge
    int32_t cameraY;       // world pixel at the play view's top edge
    int32_t exitChance;    // percent
    int32_t LightGauge;
    int32_t StageResult;  // 0 not ended, 1 cleared, 2 caught
    uint8_t exitRevealed;
};

extern StageStateRecord StageState;

constexpr int32_t LIGHT_MAX = 25500;
constexpr int32_t LIGHT_MIN = 1000;

void ResetStageState();
void PlaceClosedTiles();
void UpdateLight();
void AddLight(int32_t* gauge, int32_t delta);
// Darkens entries 0..216 of WorkPalette to the gauge's level and sends them to the display at once.
void ShowLightLevel();

// Puts every global of this folder back to its start value, as at program start. It releases nothing:
// whatever a global held must have been released before. Called by tests, benchmarks and tools that
// run the game more than once in one process.
void ResetStageGlobals();
