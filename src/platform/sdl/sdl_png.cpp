// A small PNG writer for screenshots: one indexed image with its 256-colour palette, the pixel rows in
// zlib "stored" blocks (no compression, so no compressor is needed), every chunk with its CRC-32 and the
// zlib stream with its Adler-32.
#include <algorithm>
#include <array>
#include <vector>
#include "platform/sdl/sdl_device.h"

namespace {

// The largest payload of one stored deflate block.
constexpr size_t kStoredBlock = 65535;

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value >> 24));
    out->push_back(static_cast<uint8_t>(value >> 16));
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

// One chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBe32(out, PngCrc32(out->data() + typeAt, out->size() - typeAt));
}

}  // namespace

uint32_t PngCrc32(const uint8_t* bytes, size_t count) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t PngAdler32(const uint8_t* bytes, size_t count) {
    constexpr uint32_t kBase = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    // 5552 bytes is the most that can be summed before b could pass 32 bits.
    while (count > 0) {
        const size_t run = count < 5552 ? count : 5552;
        for (size_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kBase;
        b %= kBase;
        bytes += run;
        count -= run;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> PngEncodeIndexed(const uint8_t* pixels, int width, int height, const PalEntry palette[256]) {
    std::vector<uint8_t> png;
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return png;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(kSignature, kSignature + 8);

    std::vector<uint8_t> header;
    PutBe32(&header, static_cast<uint32_t>(width));
    PutBe32(&header, static_cast<uint32_t>(height));
    header.push_back(8);  // bits per index
    header.push_back(3);  // indexed colour
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering (every row uses filter 0, none)
    header.push_back(0);  // not interlaced
    PutChunk(&png, "IHDR", header);

    std::vector<uint8_t> colours;
    colours.reserve(256 * 3);
    for (int i = 0; i < 256; ++i) {
        colours.push_back(palette[i].red);
        colours.push_back(palette[i].green);
        colours.push_back(palette[i].blue);
    }
    PutChunk(&png, "PLTE", colours);

    // The filtered rows: a filter byte 0 before each row of indices.
    const size_t rowBytes = static_cast<size_t>(width) + 1;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + rowBytes * static_cast<size_t>(y);
        row[0] = 0;
        const uint8_t* from = pixels + static_cast<size_t>(width) * static_cast<size_t>(y);
        std::copy(from, from + width, row + 1);
    }

    // zlib: header (deflate, 32 KB window, no dictionary, check bits), stored blocks, Adler-32.
    std::vector<uint8_t> zlib;
    zlib.reserve(raw.size() + raw.size() / kStoredBlock * 5 + 16);
    zlib.push_back(0x78);
    zlib.push_back(0x01);
    size_t done = 0;
    do {
        const size_t length = std::min(kStoredBlock, raw.size() - done);
        const bool last = done + length == raw.size();
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<ptrdiff_t>(done),
                    raw.begin() + static_cast<ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    PutBe32(&zlib, PngAdler32(raw.data(), raw.size()));
    PutChunk(&png, "IDAT", zlib);

    PutChunk(&png, "IEND", {});
    return png;
}
