// PNG pictures, written through zlib: the F12 screenshot of the port layer (an indexed picture with its
// palette) and the pictures the data generator makes for looking at the data (32-bit RGBA). The chunk and
// row writers are open to any writer of PNG-shaped files that needs more chunks than these two pictures.
// Built as its own small library (velmora_png). Where the build has no zlib (the browser's), the rows are
// stored in the zlib format without compression and the checksums are the writer's own: the same
// pictures, only larger files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

// The eight bytes every PNG file begins with.
extern const uint8_t PngSignature[8];

// Appends one chunk to *out: the data's length (big-endian), the four-letter type, the data, and the
// CRC-32 of type and data.
void PngAppendChunk(std::vector<uint8_t>* out, const char type[4], const uint8_t* data, size_t size);

// The IDAT payload of a picture: every row behind a filter byte 0 (none), compressed by zlib (stored, in
// a build without zlib).
// `bytesPerPixel` is 1 for indices, 4 for RGBA; rows are `width * bytesPerPixel` bytes, top first, with
// no padding. Empty when zlib fails.
std::vector<uint8_t> PngCompressRows(const uint8_t* pixels, int width, int height, int bytesPerPixel);

// A whole PNG file of an 8-bit indexed picture (rows of `width` indices) with its 256 colours, or of a
// 32-bit RGBA picture (rows of `width * 4` bytes). Empty for a missing picture, a size outside 1..16384,
// or a failure of zlib.
std::vector<uint8_t> PngEncodeIndexed(const uint8_t* pixels, int width, int height, const PalEntry palette[256]);
std::vector<uint8_t> PngEncodeRgba(const uint8_t* rgba, int width, int height);

// The writer's own pieces for a build without zlib: the CRC-32 of PNG chunks (as zlib's crc32), and a
// zlib stream that holds the data in stored (uncompressed) blocks, with its Adler-32.
uint32_t PngCrc32(const uint8_t* data, size_t size);
std::vector<uint8_t> PngStoredStream(const uint8_t* data, size_t size);
