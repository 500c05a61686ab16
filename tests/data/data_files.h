// Small, independent readers for the generated data files, so the data tests do not lean on the
// game's own loaders: an 8-bit BMP, a PCM WAV and a stage file (PNG files
// through support/png_reader.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace datafiles {

using Bytes = std::vector<uint8_t>;

// A path that cannot be opened gives an empty vector, not an exception, so a missing file shows up
// in the parsers as their first size error.
inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Little-endian: bytes 34 12 (hex) give 0x1234. A read that would cross the end of the data gives
// 0. The result is 32 bits wide so that U32 can shift the upper half into place.
inline uint32_t U16(const Bytes& b, size_t at) { return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0; }
inline uint32_t U32(const Bytes& b, size_t at) { return at + 4 <= b.size() ? U16(b, at) | (U16(b, at + 2) << 16) : 0; }
// BMP and stage sizes are signed, so a negative one must stay negative here for the parsers' range
// checks to catch it.
inline int32_t S32(const Bytes& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// The defaulted comparison also lets whole palettes be compared with ==.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Bitmap {
    std::string error;  // empty when the file is a well-formed 8-bit bottom-up BMP
    int width = 0, height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<uint8_t> pixels;  // top row first, width bytes a row
    // No bounds check: x and y must lie inside the picture, and after a parse error there are no
    // pixels at all, so test error first.
    uint8_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Each failed check uses the comma operator to set the error and then return the same, otherwise
// unfilled, object.
inline Bitmap ParseBmp(const Bytes& f) {
    Bitmap bmp;
    // 54 bytes of headers and 256 palette entries of 4 bytes. With this length assured, the header
    // and palette reads below stay inside the file.
    if (f.size() < 54 + 1024 || f[0] != 'B' || f[1] != 'M') return bmp.error = "not a BMP", bmp;
    if (U32(f, 2) != f.size()) return bmp.error = "file size field differs from the file", bmp;
    if (U32(f, 14) != 40) return bmp.error = "header is not BITMAPINFOHEADER", bmp;
    const int32_t w = S32(f, 18), h = S32(f, 22);
    if (w <= 0 || h <= 0) return bmp.error = "not a bottom-up picture of positive size", bmp;
    if (U16(f, 26) != 1 || U16(f, 28) != 8) return bmp.error = "not 8 bits a pixel", bmp;
    if (U32(f, 30) != 0) return bmp.error = "compressed", bmp;
    if (U32(f, 46) != 256) return bmp.error = "colours used is not 256", bmp;
    const uint32_t offset = U32(f, 10);
    // Rows in the file are padded to a multiple of 4 bytes: a width of 10 takes 12.
    const size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
    // The match is exact, trailing bytes included: 128x48 with its pixels at 1078 must be a file
    // of 1078 + 6144 = 7222 bytes.
    if (offset < 54 + 1024 || offset + stride * static_cast<size_t>(h) != f.size())
        return bmp.error = "pixel data does not fill the file exactly", bmp;
    // Palette entries are stored blue, green, red and a fourth byte that is ignored, hence the
    // reversed order.
    for (size_t i = 0; i < 256; ++i) bmp.palette[i] = {f[54 + i * 4 + 2], f[54 + i * 4 + 1], f[54 + i * 4]};
    bmp.width = w;
    bmp.height = h;
    bmp.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The file starts with the bottom row, so row 0 of a 48-row picture comes from stored row 47.
    // The padding is dropped on the way.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                f[offset + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x)];
    return bmp;
}

struct Wave {
    std::string error;
    uint32_t fmtSize = 0, rate = 0, byteRate = 0;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::vector<uint8_t> samples;
};

// Walks the chunks from byte 12 and returns at the first data chunk. Chunks with other ids are
// skipped.
inline Wave ParseWav(const Bytes& f) {
    Wave w;
    if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
        std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
        return w.error = "not a RIFF WAVE file", w;
    // The RIFF size leaves out the 8 bytes of its own id and size field.
    if (U32(f, 4) + 8 != f.size()) return w.error = "RIFF size differs from the file", w;
    size_t at = 12;
    bool haveFmt = false;
    while (at + 8 <= f.size()) {
        const std::string id(f.begin() + static_cast<std::ptrdiff_t>(at),
                             f.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const uint32_t size = U32(f, at + 4);
        if (at + 8 + size > f.size()) return w.error = "chunk " + id + " runs past the end", w;
        // The payload begins at at + 8, so the field offsets here are the format's own plus 8.
        if (id == "fmt ") {
            haveFmt = true;
            w.fmtSize = size;
            w.tag = static_cast<uint16_t>(U16(f, at + 8));
            w.channels = static_cast<uint16_t>(U16(f, at + 10));
            w.rate = U32(f, at + 12);
            w.byteRate = U32(f, at + 16);
            w.blockAlign = static_cast<uint16_t>(U16(f, at + 20));
            w.bits = static_cast<uint16_t>(U16(f, at + 22));
        } else if (id == "data") {
            // Samples mean nothing until their format is known, so the order of the two chunks
            // matters.
            if (!haveFmt) return w.error = "data before fmt", w;
            w.samples.assign(f.begin() + static_cast<std::ptrdiff_t>(at + 8),
                             f.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
            return w;
        }
        // Chunks start on even offsets: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1u);
    }
    return w.error = "no data chunk", w;
}

struct Stage {
    std::string error;
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    Bytes header;  // the 524 leading bytes
    std::vector<uint8_t> codes;
};

// The grid starts at byte 584, one byte a tile, row after row. Bytes after the grid are accepted,
// and the pixel sizes are passed on without being compared with the tile counts.
inline Stage ParseStage(const Bytes& f) {
    Stage s;
    if (f.size() < 584) return s.error = "shorter than the header", s;
    s.header.assign(f.begin(), f.begin() + 524);
    s.width = S32(f, 524);
    s.height = S32(f, 528);
    s.pixelWidth = S32(f, 532);
    s.pixelHeight = S32(f, 536);
    // Must come before the multiplication: a negative size cast to size_t would become huge.
    // Within these limits a grid has at most 512 * 512 = 262144 cells.
    if (s.width < 1 || s.height < 1 || s.width > 512 || s.height > 512) return s.error = "size out of range", s;
    const size_t cells = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    if (f.size() < 584 + cells) return s.error = "file shorter than its grid", s;
    s.codes.assign(f.begin() + 584, f.begin() + 584 + static_cast<std::ptrdiff_t>(cells));
    return s;
}

// Which tile codes block the player.
inline bool Blocks(uint8_t code) {
    // Codes 1, 2, 3, 5, 7, 8 and 13 block. The range test below runs before the lookup, so codes
    // from 16 up index nothing and count as open.
    static const bool blocks[16] = {false, true,  true,  true,  false, true, false, true,
                                    true,  false, false, false, false, true, false, false};
    return code < 16 && blocks[code];
}

}  // namespace datafiles
