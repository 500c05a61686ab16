// The five stages: read from their text maps and written in the game's stage file format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"

struct StageSource {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> codes;  // row 0 first
};

// The crypt's floor, and the same floor in the shadow of a wall standing right above it.
constexpr uint8_t TILE_FLAGSTONES = 0;
constexpr uint8_t TILE_FLAGSTONES_IN_SHADOW = 12;

// Reads one text map, checks it and casts the walls' shadows. On failure returns false and says why
// in `error`.
bool ReadStageText(const std::filesystem::path& path, StageSource& stage, std::string& error);
// Every crypt floor tile right below a blocking tile (across the wrap too) becomes the shadowed one.
void CastWallShadows(StageSource& stage);
// Checks what the game's loader checks and a bit more (seams are the designer's business).
bool CheckStage(const StageSource& stage, std::string& error);
// The .bgd bytes: 524 bytes of our own (magic, version, name), the 60-byte header, the grid.
Bytes EncodeStage(const StageSource& stage);

// The character of each tile code in the text maps.
char TileChar(int code);
int TileCode(char ch);  // -1 when unknown
