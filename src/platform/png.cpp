/*
 * Builds PNG bytes in memory from raw pixels. Both picture functions check their input and hand it
 * to Encode, which first turns the pixels into a zlib stream with PngCompressRows and then appends
 * the chunks in file order through PngAppendChunk. VELMORA_PNG_ZLIB picks, at compile time, either
 * the library or the local PngStoredStream and PngCrc32. Failure travels up as an empty vector, so
 * a caller has to test for that before using the result.
 */
#include "platform/png.h"

#if VELMORA_PNG_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <array>

namespace {

// Larger pictures are refused: no screen or sheet of ours comes near, and the sizes stay far from overflow.
constexpr int MOST_SIDE = 16384;

void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value >> 24));
    out->push_back(uint8_t(value >> 16));
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

// The CRC-32 of the chunks: zlib's where the build has zlib, else the writer's own (the same numbers).
uint32_t ChunkCrc(const uint8_t* data, size_t size) {
#if VELMORA_PNG_ZLIB
    return uint32_t(crc32_z(0, data, size));
#else
    return PngCrc32(data, size);
#endif
}

// PngCompressRows repeats this test because it can also be called directly. At the limit,
// four-byte rows come to (65536 + 1) * 16384 = 1073758208 bytes, which still fits a 32-bit uLong.
bool SizeAccepted(const uint8_t* pixels, int width, int height) {
    return pixels != nullptr && width > 0 && height > 0 && width <= MOST_SIDE && height <= MOST_SIDE;
}

// Signature, IHDR (8 bits per sample, deflate, filtering by row, not interlaced), the colour table when
// there is one, the rows, IEND. Empty when the rows could not be compressed.
std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, uint8_t colourType, int bytesPerPixel,
                            const std::vector<uint8_t>& colours) {
    const std::vector<uint8_t> rows = PngCompressRows(pixels, width, height, bytesPerPixel);
    if (rows.empty()) {
        return {};
    }
    std::vector<uint8_t> png(PngSignature, PngSignature + 8);
    std::vector<uint8_t> header;
    PutBe32(&header, uint32_t(width));
    PutBe32(&header, uint32_t(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    PngAppendChunk(&png, "IHDR", header.data(), header.size());
    // A decoder needs the colours before the indices, so PLTE goes ahead of IDAT.
    if (!colours.empty()) {
        PngAppendChunk(&png, "PLTE", colours.data(), colours.size());
    }
    PngAppendChunk(&png, "IDAT", rows.data(), rows.size());
    PngAppendChunk(&png, "IEND", nullptr, 0);
    return png;
}

}  // namespace

const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PngAppendChunk(std::vector<uint8_t>* out, const char type[4], const uint8_t* data, size_t size) {
    PutBe32(out, uint32_t(size));
    // An offset, not a pointer, because the inserts below may reallocate the vector; `data` must
    // not point into *out for the same reason. The CRC starts here, which leaves the length field
    // out of it.
    const size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    if (size > 0) {
        out->insert(out->end(), data, data + size);
    }
    PutBe32(out, ChunkCrc(out->data() + typeAt, out->size() - typeAt));
}

std::vector<uint8_t> PngCompressRows(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    if (!SizeAccepted(pixels, width, height) || bytesPerPixel < 1 || bytesPerPixel > 4) {
        return {};
    }
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* row = pixels + rowBytes * size_t(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
#if VELMORA_PNG_ZLIB
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the bytes written, so the
    // resize below cuts off the slack.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);
    return packed;
#else
    return PngStoredStream(raw.data(), raw.size());
#endif
}

uint32_t PngCrc32(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Runs eight bits, lowest first, through the reflected polynomial. For n = 128, seven
            // shifts bring c to 1 and the eighth step gives 0xEDB88320, which becomes t[128].
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> PngStoredStream(const uint8_t* data, size_t size) {
    // The zlib header (deflate, a 32 K window, no dictionary, "fastest"), blocks of at most 65535 bytes
    // each behind its 5-byte header, and the Adler-32 of the data.
    constexpr size_t MOST_BLOCK = 65535;
    std::vector<uint8_t> out = {0x78, 0x01};
    out.reserve(size + size / MOST_BLOCK * 5 + 16);
    size_t at = 0;
    // Runs at least once, so empty data still gets the final block the format needs. 70000 bytes
    // make a block of 65535 and a last one of 4465 (0x1171), whose header is 01 71 11 8E EE:
    // last-block flag, length with its low byte first, then the complement.
    do {
        const size_t length = std::min(MOST_BLOCK, size - at);
        const bool last = at + length == size;
        out.insert(out.end(), {uint8_t(last ? 1 : 0), uint8_t(length), uint8_t(length >> 8), uint8_t(~length),
                               uint8_t(~length >> 8)});
        out.insert(out.end(), data + at, data + at + length);
        at += length;
    } while (at < size);
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(&out, b << 16 | a);
    return out;
}

std::vector<uint8_t> PngEncodeIndexed(const uint8_t* pixels, int width, int height, const PalEntry palette[256]) {
    if (palette == nullptr || !SizeAccepted(pixels, width, height)) {
        return {};
    }
    std::vector<uint8_t> colours;
    colours.reserve(256 * 3);
    // Writes all 256 entries, used or not, so no index byte can point past the table.
    for (int i = 0; i < 256; ++i) {
        colours.insert(colours.end(), {palette[i].red, palette[i].green, palette[i].blue});
    }
    return Encode(pixels, width, height, 3, 1, colours);
}

std::vector<uint8_t> PngEncodeRgba(const uint8_t* rgba, int width, int height) {
    if (!SizeAccepted(rgba, width, height)) {
        return {};
    }
    return Encode(rgba, width, height, 6, 4, {});
}
