#include "files.h"

#include <cstdio>
#include <fstream>

void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

Bytes EncodeBmp(const Image& img, const Palette& pal) {
    const uint32_t stride = (static_cast<uint32_t>(img.w) + 3u) & ~3u;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(img.h);
    const uint32_t offset = 14 + 40 + 256 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offset + pixelBytes);
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, 40);                              // BITMAPINFOHEADER
    PutU32(out, static_cast<uint32_t>(img.w));
    PutU32(out, static_cast<uint32_t>(img.h));    // positive: bottom-up
    PutU16(out, 1);                               // planes
    PutU16(out, 8);                               // bits per pixel
    PutU32(out, 0);                               // uncompressed
    PutU32(out, pixelBytes);
    PutU32(out, 2835);                            // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 256);                             // colours used
    PutU32(out, 0);                               // all important
    for (const Rgb& c : pal) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) out.push_back(Get(img, x, y));
        for (uint32_t p = static_cast<uint32_t>(img.w); p < stride; ++p) out.push_back(0);
    }
    return out;
}

Bytes EncodeWav(const std::vector<uint8_t>& samples, uint32_t rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    const uint32_t padded = dataSize + (dataSize & 1u);
    Bytes out;
    for (char ch : std::string("RIFF")) out.push_back(static_cast<uint8_t>(ch));
    PutU32(out, 4 + 8 + 16 + 8 + padded);
    for (char ch : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(ch));
    PutU32(out, 16);
    PutU16(out, 1);     // PCM
    PutU16(out, 1);     // mono
    PutU32(out, rate);
    PutU32(out, rate);  // bytes per second: one byte a sample
    PutU16(out, 1);     // block align
    PutU16(out, 8);     // bits per sample
    for (char ch : std::string("data")) out.push_back(static_cast<uint8_t>(ch));
    PutU32(out, dataSize);
    out.insert(out.end(), samples.begin(), samples.end());
    if (dataSize & 1u) out.push_back(128);  // RIFF pad byte
    return out;
}

std::vector<uint8_t> ToRgba(const Image& img, const Palette& pal, bool transparentZero) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size() * 4);
    for (uint8_t v : img.px) {
        const Rgb& c = pal[v];
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
        out.push_back(transparentZero && v == 0 ? 0 : 255);
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "velmora-datagen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}
