// Reads back the PNG files we write (8 bits per sample, indexed or RGBA, not interlaced), checking what a
// careful viewer checks: the signature, every chunk's length and CRC, IHDR first, IEND last, the zlib
// stream whole, and each row's filter byte. The tests hold the pixels it returns against the picture.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct PngRead {
    std::string error;  // empty when the file is sound
    int width = 0;
    int height = 0;
    int colourType = -1;           // 3 indexed, 6 RGBA
    std::vector<uint8_t> palette;  // PLTE: red, green, blue per entry
    std::vector<uint8_t> pixels;   // rows from the top: one byte per index, or four per RGBA pixel
};

inline uint32_t PngReadBe32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | uint32_t(f[at + 3]);
}

inline PngRead ReadPng(const std::vector<uint8_t>& f) {
    PngRead png;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return png.error = "no PNG signature", png;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > f.size()) return png.error = "no IEND", png;
        const uint32_t length = PngReadBe32(f, at);
        if (length > f.size() - at - 12) return png.error = "a chunk runs past the end", png;
        const std::string type(f.begin() + std::ptrdiff_t(at + 4), f.begin() + std::ptrdiff_t(at + 8));
        const uint8_t* data = f.data() + at + 8;
        if (crc32(0, f.data() + at + 4, length + 4) != PngReadBe32(f, at + 8 + length)) {
            return png.error = "bad CRC in " + type, png;
        }
        if ((at == 8) != (type == "IHDR")) return png.error = "IHDR is not the first chunk", png;
        if (type == "IHDR") {
            if (length != 13) return png.error = "IHDR of the wrong length", png;
            png.width = int(PngReadBe32(f, at + 8));
            png.height = int(PngReadBe32(f, at + 12));
            png.colourType = data[9];
            if (data[8] != 8 || (png.colourType != 3 && png.colourType != 6) || data[12] != 0) {
                return png.error = "not 8-bit indexed or RGBA", png;
            }
        } else if (type == "PLTE") {
            png.palette.assign(data, data + length);
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
            if (at + 12 != f.size()) return png.error = "bytes after IEND", png;
        }
        at += 12 + size_t(length);
    }
    if (png.width <= 0 || png.height <= 0 || png.width > 16384 || png.height > 16384) {
        return png.error = "a size out of range", png;
    }
    const size_t row = size_t(png.width) * (png.colourType == 6 ? 4 : 1);
    std::vector<uint8_t> raw((row + 1) * size_t(png.height) + 1);
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK) {
        return png.error = "a broken zlib stream", png;
    }
    if (rawSize != raw.size() - 1) return png.error = "image data of the wrong size", png;
    for (int y = 0; y < png.height; ++y) {
        const auto start = raw.begin() + std::ptrdiff_t(size_t(y) * (row + 1));
        if (*start != 0) return png.error = "a row filter other than none", png;
        png.pixels.insert(png.pixels.end(), start + 1, start + 1 + std::ptrdiff_t(row));
    }
    return png;
}
