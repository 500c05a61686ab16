/*
 * Builds a complete PNG file in memory from raw pixels. PngEncodeIndexed and PngEncodeRgba check
 * their input, then share Encode, which has PngCompressRows pack the picture and PngAppendChunk
 * frame each part. Nothing is kept between calls, and an empty vector is the only sign of failure.
 */
#include "platform/png.h"

#include <zlib.h>

namespace {

// Larger pictures are refused: no screen or sheet of ours comes near, and the sizes stay far from overflow.
constexpr int kMostSide = 16384;

// Most significant byte first, as PNG wants its numbers: a width of 640 (0x0280) goes out as 00 00
// 02 80.
void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value >> 24));
    out->push_back(uint8_t(value >> 16));
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

bool SizeAccepted(const uint8_t* pixels, int width, int height) {
    return pixels != nullptr && width > 0 && height > 0 && width <= kMostSide && height <= kMostSide;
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
    // Five single bytes after the two 4-byte sides make up the 13 bytes of IHDR.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    PngAppendChunk(&png, "IHDR", header.data(), header.size());
    // A palette has to stand before the first IDAT, so this order matters.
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
    // The checksum leaves out the length field, so it starts here. An index is kept, not a
    // pointer, because the inserts below may move the vector's storage.
    const size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    if (size > 0) {
        out->insert(out->end(), data, data + size);
    }
    const uLong crc = crc32_z(0, out->data() + typeAt, out->size() - typeAt);
    PutBe32(out, uint32_t(crc));
}

std::vector<uint8_t> PngCompressRows(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    // Outside callers can come straight here, so the size is checked again. At the limits, 16384
    // rows of 65537 bytes make about 1 GiB, which still fits a 32-bit uLong.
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
    // Goes in as the room available and comes back as the bytes used, hence the resize at the end.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);
    return packed;
}

std::vector<uint8_t> PngEncodeIndexed(const uint8_t* pixels, int width, int height, const PalEntry palette[256]) {
    if (palette == nullptr || !SizeAccepted(pixels, width, height)) {
        return {};
    }
    std::vector<uint8_t> colours;
    colours.reserve(256 * 3);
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
