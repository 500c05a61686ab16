// Reading 8-bit bitmap files: the file header, the information header, the colour table (256 entries or
// fewer) and the rows of palette indices. Every size and offset is checked against the file before it is
// used.
#include "platform/bitmap.h"

#include <cstring>

#include "platform/files.h"

namespace {

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr uint32_t INFO_HEADER_MIN_BYTES = 40;
constexpr uint32_t MAX_COLORS = 256;
// The largest bitmap file read from the data folder: the largest picture and its headers.
constexpr size_t BMP_MAX_FILE_BYTES = size_t(BMP_MAX_SIDE) * size_t(BMP_MAX_SIDE) + (1u << 20);

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t ReadS32(const uint8_t* p) {
    uint32_t u = ReadU32(p);
    return u <= 0x7FFFFFFFu ? int32_t(u) : -int32_t(~u) - 1;
}

}  // namespace

bool BmpDecode(std::span<const uint8_t> file, BmpImage* out) {
    const uint64_t fileSize = file.size();
    if (fileSize < FILE_HEADER_BYTES + INFO_HEADER_MIN_BYTES) return false;
    const uint8_t* p = file.data();
    if (p[0] != 'B' || p[1] != 'M') return false;
    const uint64_t bitsOffset = ReadU32(p + 10);

    const uint8_t* info = p + FILE_HEADER_BYTES;
    const uint64_t infoSize = ReadU32(info);
    if (infoSize < INFO_HEADER_MIN_BYTES || FILE_HEADER_BYTES + infoSize > fileSize) return false;
    const int32_t width = ReadS32(info + 4);
    const int32_t rawHeight = ReadS32(info + 8);
    const uint16_t planes = ReadU16(info + 12);
    const uint16_t bitCount = ReadU16(info + 14);
    const uint32_t compression = ReadU32(info + 16);
    const uint32_t colorsUsed = ReadU32(info + 32);

    if (planes != 1 || bitCount != 8 || compression != 0) return false;
    // 0 means the whole 256; the pixels are indices whatever the table holds, so a shorter one will do.
    if (colorsUsed > MAX_COLORS) return false;
    const uint32_t colors = colorsUsed == 0 ? MAX_COLORS : colorsUsed;
    if (width <= 0 || width > BMP_MAX_SIDE) return false;
    // A negative height stores the rows top-down; they are turned over below, so the image always
    // holds its bottom row first. INT32_MIN has no positive counterpart and fails the range test.
    if (rawHeight == 0 || rawHeight < -BMP_MAX_SIDE || rawHeight > BMP_MAX_SIDE) return false;
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;

    const uint64_t tableOffset = FILE_HEADER_BYTES + infoSize;
    const uint64_t tableBytes = uint64_t(colors) * 4;
    if (tableOffset + tableBytes > fileSize) return false;
    const uint64_t stride = (uint64_t(width) + 3) & ~uint64_t(3);
    const uint64_t bitsBytes = stride * uint64_t(height);
    if (bitsOffset < tableOffset + tableBytes) return false;
    if (bitsOffset > fileSize || bitsBytes > fileSize - bitsOffset) return false;

    out->width = width;
    out->height = height;
    out->stride = int32_t(stride);
    out->colorCount = int32_t(colors);
    const uint8_t* table = p + tableOffset;
    for (uint32_t i = 0; i < MAX_COLORS; ++i) {
        // Stored blue, green, red, reserved; past a short table, black.
        out->colors[i] = i < colors ? PalEntry{table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0} : PalEntry{};
    }
    const uint8_t* bits = p + bitsOffset;
    out->bits.resize(size_t(bitsBytes));
    if (!topDown) {
        std::memcpy(out->bits.data(), bits, size_t(bitsBytes));
    } else {
        for (int32_t row = 0; row < height; ++row) {
            std::memcpy(out->bits.data() + size_t(row) * size_t(stride),
                        bits + size_t(height - 1 - row) * size_t(stride), size_t(stride));
        }
    }
    return true;
}

bool BmpLoadFile(const char* path, BmpImage* out) {
    std::vector<uint8_t> bytes;
    if (!FileReadAll(path, &bytes, BMP_MAX_FILE_BYTES)) return false;
    return BmpDecode(bytes, out);
}
