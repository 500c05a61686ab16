/*
 * Builds complete file images in memory, byte by byte, and writes finished buffers to disk. The
 * binary encoders append their header fields in little-endian order through the two small integer
 * writers, so the order of the calls is the file layout. Sizes and offsets are worked out before
 * the data they describe is appended, and nothing is patched afterwards. Indexed pictures become
 * RGBA through the palette, while the icon encoders take RGBA directly and, for an .ico, scale it
 * to each requested size first.
 */
#include "files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

// Low byte first; the casts drop everything above bit 15, so a larger value is cut without notice.
void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

Bytes EncodeBmp(const Image& img, const Palette& pal) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8, a width
    // of 8 stays 8.
    const uint32_t stride = (static_cast<uint32_t>(img.w) + 3u) & ~3u;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(img.h);
    // File header, info header and 256 four-byte colours, 1078 bytes in all. The pixels start
    // there only if the palette loop below writes exactly 256 entries.
    const uint32_t offset = 14 + 40 + 256 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offset + pixelBytes);
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, 40);  // BITMAPINFOHEADER
    PutU32(out, static_cast<uint32_t>(img.w));
    PutU32(out, static_cast<uint32_t>(img.h));  // positive: bottom-up
    PutU16(out, 1);                             // planes
    PutU16(out, 8);                             // bits per pixel
    PutU32(out, 0);                             // uncompressed
    PutU32(out, pixelBytes);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 256);  // colours used
    PutU32(out, 0);    // all important
    for (const Rgb& c : pal) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // The positive height in the header promises the bottom row first, hence the downward count;
    // each row then gets its zero to three padding bytes.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) out.push_back(Get(img, x, y));
        for (uint32_t p = static_cast<uint32_t>(img.w); p < stride; ++p) out.push_back(0);
    }
    return out;
}

Bytes EncodeWav(const std::vector<uint8_t>& samples, uint32_t rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    // Chunks in a RIFF file are padded to an even length. The pad byte counts in the outer RIFF
    // size but not in the data chunk's own size: 5 samples give 42 and 5.
    const uint32_t padded = dataSize + (dataSize & 1u);
    Bytes out;
    for (char ch : std::string("RIFF")) out.push_back(static_cast<uint8_t>(ch));
    // Everything after this field: the WAVE tag, the fmt chunk's header and its 16 bytes, the data
    // chunk's header and the padded samples.
    PutU32(out, 4 + 8 + 16 + 8 + padded);
    for (char ch : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(ch));
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, rate);
    PutU32(out, rate);  // bytes per second: one byte a sample
    PutU16(out, 1);     // block align
    PutU16(out, 8);     // bits per sample
    for (char ch : std::string("data")) out.push_back(static_cast<uint8_t>(ch));
    PutU32(out, dataSize);
    out.insert(out.end(), samples.begin(), samples.end());
    // 128 is the midpoint of unsigned 8-bit sound, that is, silence.
    if (dataSize & 1u) out.push_back(128);  // RIFF pad byte
    return out;
}

namespace {

// The picture scaled to size x size by area: each new pixel is the mean of the old area it covers,
// weighted by alpha so that transparent pixels lend no colour to the edges.
std::vector<uint8_t> ScaleByArea(int w, int h, const std::vector<uint8_t>& rgba, int size) {
    if (size == w && size == h) return rgba;
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    // Old pixels per new pixel, usually a fraction. From 64 to 48 it is 1.333, so new column 1
    // spans 1.333 to 2.667 and takes two thirds each of old columns 1 and 2.
    const double sx = double(w) / size, sy = double(h) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            for (int v = static_cast<int>(y0); v < h && v < y1; ++v)
                for (int u = static_cast<int>(x0); u < w && u < x1; ++u) {
                    // The overlap of old pixel (u, v) with the new pixel's rectangle, width times
                    // height; edge pixels count only for the part covered.
                    const double cover = (std::min<double>(u + 1, x1) - std::max<double>(u, x0)) *
                                         (std::min<double>(v + 1, y1) - std::max<double>(v, y0));
                    const uint8_t* p =
                        &rgba[(static_cast<size_t>(v) * static_cast<size_t>(w) + static_cast<size_t>(u)) * 4];
                    const double alpha = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha * cover;
                    sum[3] += alpha * cover;
                    area += cover;
                }
            uint8_t* q = &out[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // Dividing by the summed alpha, not the area, keeps the edge colour pure: an opaque
            // red pixel averaged equally with a transparent one stays full red with alpha 128.
            // Where nothing is opaque at all the colour is set to 0, which avoids a division by
            // zero.
            for (int c = 0; c < 3; ++c)
                q[c] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(std::min(255.0, sum[c] / sum[3]))) : 0;
            q[3] = static_cast<uint8_t>(std::lround(std::min(255.0, 255.0 * sum[3] / area)));
        }
    return out;
}

}  // namespace

Bytes EncodeIconSource(int side, const std::vector<uint8_t>& rgba) {
    // The extern declarations come first because a namespace-scope const in C++ otherwise has
    // internal linkage, and other sources could not link to it.
    std::string text =
        "// The window icon, made by velmora-datagen from the game's pictures (tools/datagen/icon.cpp) when the\n"
        "// program is built: its side in pixels, and its pixels as red, green, blue and alpha, rows from the top.\n"
        "#include <cstdint>\n\n"
        "extern const int SdlIconSide;\n"
        "extern const uint8_t SdlIconPixels[];\n\n"
        "const int SdlIconSide = " +
        std::to_string(side) + ";\nconst uint8_t SdlIconPixels[] = {";
    // Sixteen values to a line; to_string promotes each byte to int, so it prints as a number. The
    // comma after the last value is legal in an initialiser list.
    for (size_t i = 0; i < rgba.size(); ++i) {
        text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(rgba[i]) + ",";
    }
    text += "\n};\n";
    return Bytes(text.begin(), text.end());
}

Bytes EncodeIco(int w, int h, const std::vector<uint8_t>& rgba, const std::vector<int>& sizes) {
    std::vector<Bytes> images;
    for (int size : sizes) {
        const std::vector<uint8_t> px = ScaleByArea(w, h, rgba, size);
        const size_t n = static_cast<size_t>(size);
        // Mask rows hold one bit per pixel, rounded up to whole 32-bit words: 4 bytes for a side
        // of 16, 8 for a side of 48.
        const size_t maskStride = (n + 31) / 32 * 4;
        Bytes dib;
        PutU32(dib, 40);  // BITMAPINFOHEADER
        PutU32(dib, static_cast<uint32_t>(size));
        PutU32(dib, static_cast<uint32_t>(size * 2));  // the colours and the mask, one above the other
        PutU16(dib, 1);
        PutU16(dib, 32);
        PutU32(dib, 0);  // uncompressed
        PutU32(dib, static_cast<uint32_t>(n * n * 4 + maskStride * n));
        // The header's last four fields: both resolutions, colours used and important colours, all
        // left at zero.
        for (int i = 0; i < 4; ++i) PutU32(dib, 0);
        // The test compares before decrementing, so the unsigned counter visits n-1 down to 0 and
        // stops without wrapping into the loop.
        for (size_t y = n; y-- > 0;)  // bottom-up, blue green red alpha
            for (size_t x = 0; x < n; ++x) {
                const uint8_t* p = &px[(y * n + x) * 4];
                dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
            }
        for (size_t y = n; y-- > 0;) {  // the mask: a set bit is transparent
            Bytes row(maskStride, 0);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. One bit cannot
            // hold partial alpha, so anything below 128 counts as transparent.
            for (size_t x = 0; x < n; ++x)
                if (px[(y * n + x) * 4 + 3] < 128) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            dib.insert(dib.end(), row.begin(), row.end());
        }
        images.push_back(std::move(dib));
    }
    Bytes ico;
    PutU16(ico, 0);
    PutU16(ico, 1);  // an icon, not a cursor
    PutU16(ico, static_cast<uint32_t>(images.size()));
    // Image data begins after the 6-byte header and one 16-byte directory entry per image; with
    // three images the first lies at 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The directory has a single byte for each side, and the format reads 0 as 256.
        const uint8_t side = static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);
        ico.insert(ico.end(), {side, side, 0, 0});  // width, height, no colour table, reserved
        PutU16(ico, 1);                             // planes
        PutU16(ico, 32);                            // bits a pixel
        PutU32(ico, static_cast<uint32_t>(images[i].size()));
        PutU32(ico, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Must follow the order of the directory entries, since their offsets were summed in that
    // order.
    for (const Bytes& image : images) ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

// Transparency is decided by the index, not the colour: another entry with the same colour as
// entry 0 stays opaque.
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

// A failed open leaves the stream false, so the write is skipped and the one check below reports
// either failure. Directories are not created here; a missing parent makes the open fail.
bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "velmora-datagen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}
