// The bytes of each kind of file the game reads, built in the test: 8-bit bitmaps, RIFF WAVE sounds,
// stage files and Setting.ini. Each builder makes a good file by default; a hostile-file test breaks one
// field of it afterwards (SetLe32 at the field's offset, a declared size that lies, a cut).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/types.h"

using Bytes = std::vector<uint8_t>;

// ---- Little-endian fields ----

inline void PutLe16(Bytes* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

inline void PutLe32(Bytes* out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(v >> shift));
    }
}

// Overwrites the field at `at` (inside the file).
inline void SetLe16(Bytes* file, size_t at, uint32_t v) {
    (*file)[at] = uint8_t(v);
    (*file)[at + 1] = uint8_t(v >> 8);
}

inline void SetLe32(Bytes* file, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) {
        (*file)[at + i] = uint8_t(v >> (8 * i));
    }
}

inline void WriteFileBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- Bitmaps ----

// Where the fields of the file header and the 40-byte information header sit.
enum BitmapField : size_t {
    BMP_AT_FILE_SIZE = 2,
    BMP_AT_BITS_OFFSET = 10,
    BMP_AT_INFO_SIZE = 14,
    BMP_AT_WIDTH = 18,
    BMP_AT_HEIGHT = 22,
    BMP_AT_PLANES = 26,
    BMP_AT_BIT_COUNT = 28,
    BMP_AT_COMPRESSION = 30,
    BMP_AT_IMAGE_SIZE = 34,
    BMP_AT_COLOURS_USED = 46,
    BMP_AT_COLOUR_TABLE = 54,
};

inline PalEntry GreyColour(int i) { return PalEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0}; }

// An 8-bit uncompressed bottom-up bitmap: pixel(x, y) gives the index at (x, y), y = 0 the top row; the
// colour table holds `colours` entries colour(i) (declared as "all" when 256), each with `reserved` as its
// fourth byte; each row is padded to four bytes with `padding`; the rows follow the table at once.
struct BitmapFile {
    int32_t width = 1;
    int32_t height = 1;
    std::function<uint8_t(int32_t x, int32_t y)> pixel = [](int32_t, int32_t) { return uint8_t(0); };
    std::function<PalEntry(int)> colour = GreyColour;
    int colours = 256;
    uint8_t reserved = 0;
    uint8_t padding = 0;

    uint32_t Stride() const { return (uint32_t(width) + 3u) & ~3u; }
    uint32_t BitsOffset() const { return BMP_AT_COLOUR_TABLE + uint32_t(colours) * 4; }

    Bytes Build() const {
        const uint32_t imageSize = Stride() * uint32_t(height);
        Bytes b{'B', 'M'};
        PutLe32(&b, BitsOffset() + imageSize);
        PutLe32(&b, 0);
        PutLe32(&b, BitsOffset());
        PutLe32(&b, 40);
        PutLe32(&b, uint32_t(width));
        PutLe32(&b, uint32_t(height));
        PutLe16(&b, 1);  // planes
        PutLe16(&b, 8);  // bits per pixel
        PutLe32(&b, 0);  // uncompressed
        PutLe32(&b, imageSize);
        PutLe32(&b, 2835);  // 72 dots an inch, both ways
        PutLe32(&b, 2835);
        PutLe32(&b, colours == 256 ? 0 : uint32_t(colours));
        PutLe32(&b, 0);
        for (int i = 0; i < colours; ++i) {
            const PalEntry c = colour(i);
            b.insert(b.end(), {c.blue, c.green, c.red, reserved});  // stored blue first
        }
        for (int32_t row = height - 1; row >= 0; --row) {  // the bottom row first
            for (uint32_t x = 0; x < Stride(); ++x) {
                b.push_back(x < uint32_t(width) ? pixel(int32_t(x), row) : padding);
            }
        }
        return b;
    }
};

// A bitmap of one index throughout, with the grey ramp as its colours.
inline Bytes FlatBitmap(int32_t width, int32_t height, uint8_t index) {
    return BitmapFile{width, height, [index](int32_t, int32_t) { return index; }}.Build();
}

// ---- RIFF WAVE sounds ----

// A chunk with its id, size field (the payload's length unless `declared` is given), payload and, after
// an odd payload, its pad byte.
inline Bytes Chunk(const char* id, const Bytes& payload, int64_t declared = -1) {
    Bytes out(id, id + 4);
    PutLe32(&out, declared >= 0 ? uint32_t(declared) : uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

// A "fmt " record: the 16 bytes of PCM, then (for longer chunks) an extra size and zeros up to `bytes`.
inline Bytes FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes = 16) {
    Bytes payload;
    const uint32_t align = uint32_t(bits / 8) * channels;
    PutLe16(&payload, tag);
    PutLe16(&payload, channels);
    PutLe32(&payload, rate);
    PutLe32(&payload, align * rate);
    PutLe16(&payload, align);
    PutLe16(&payload, bits);
    if (bytes >= 18) {
        PutLe16(&payload, bytes - 18);
    }
    payload.resize(bytes, 0);
    return Chunk("fmt ", payload);
}

// The RIFF form holding the given chunks; its size field is the true one unless `declared` is given.
inline Bytes RiffForm(const char* form, std::initializer_list<Bytes> chunks, int64_t declared = -1) {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes out{'R', 'I', 'F', 'F'};
    PutLe32(&out, declared >= 0 ? uint32_t(declared) : uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// `count` samples of a loud 8-bit square wave (about 550 Hz at 22050 Hz).
inline Bytes SquareWave8(size_t count) {
    Bytes samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = (i / 20) % 2 == 0 ? 0xE0 : 0x20;
    }
    return samples;
}

// A mono 8-bit 22050 Hz PCM file of the given samples.
inline Bytes PcmWave8(const Bytes& samples) {
    return RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8), Chunk("data", samples)});
}

// ---- Stage files ----

// A stage file: 524 leading bytes, the 60-byte header (width, height in tiles, then in pixels, then
// zeros), then the grid row by row, one code a tile.
struct StageBytes {
    static constexpr size_t HEADER_AT = 524;
    static constexpr size_t GRID_AT = 584;

    int32_t width;
    int32_t height;
    Bytes bytes;

    StageBytes(int32_t w, int32_t h, uint8_t fill) : width(w), height(h) {
        bytes.assign(GRID_AT + size_t(w) * size_t(h), fill);
        std::fill(bytes.begin(), bytes.begin() + GRID_AT, uint8_t(0));
        SetHeader(0, w);
        SetHeader(1, h);
        SetHeader(2, w * 32);
        SetHeader(3, h * 32);
    }
    // The header's index-th 32-bit field.
    void SetHeader(int index, int32_t value) { SetLe32(&bytes, HEADER_AT + size_t(index) * 4, uint32_t(value)); }
    uint8_t& At(int32_t col, int32_t row) { return bytes[GRID_AT + size_t(row) * size_t(width) + size_t(col)]; }
    void FillGrid(uint8_t code) { std::fill(bytes.begin() + GRID_AT, bytes.end(), code); }
    int Count(uint8_t code) const { return int(std::count(bytes.begin() + GRID_AT, bytes.end(), code)); }
};

// ---- Setting.ini ----

// The settings file as the generator writes it, "Display=0\n"; a test changes a part to make it odd.
struct SettingFile {
    std::string value = "0";
    std::string end = "\n";
    std::string key = "Display";

    std::string Text() const { return key + "=" + value + end; }
    void WriteTo(const std::filesystem::path& folder) const {
        const std::string text = Text();
        WriteFileBytes(folder / "Setting.ini", Bytes(text.begin(), text.end()));
    }
};
