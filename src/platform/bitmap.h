// Reading 8-bit bitmap files: what the game needs of a picture file is its size, its row stride, its
// bottom-up rows of palette indices and, for the palette file, its 256-entry colour table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>
#include "platform/types.h"

struct BmpImage {
    int32_t width;
    int32_t height;
    int32_t stride;             // bytes from one stored row to the next, a multiple of 4
    std::vector<uint8_t> bits;  // height rows of `stride` bytes, the bottom row of the picture first
    int32_t colorCount;         // entries in the file's colour table, 1 to 256
    PalEntry colors[256];       // the colour table, black past colorCount; flags 0
};

// The largest picture a bitmap file may describe; the game's own are at most 320x240.
constexpr int32_t BMP_MAX_SIDE = 4096;

// BmpLoadFile, and the bitmap fuzz target: decodes an uncompressed 8-bit bitmap file held in memory.
// False for anything else or anything malformed (truncated, compressed, other bit depths, negative or
// huge sizes, offsets or strides past the end, more than 256 colours); nothing outside `file` is read. A
// colour table of fewer than 256 entries is fine: pictures are palette indices, and only the palette
// file's table is used.
bool BmpDecode(std::span<const uint8_t> file, BmpImage* out);

// The surface loaders (DDCreateSurfaceFromFile, DDLoadBitmap, DDReloadBitmap after a loss) and
// DDLoadPaletteFromFile, at start-up and whenever a stage's pictures are loaded: reads and decodes a
// bitmap file of the data folder (a game path).
bool BmpLoadFile(const char* path, BmpImage* out);
