// The RIFF chunk reader on files built byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/riff.h"
#include "support/file_builders.h"

namespace {

constexpr uint32_t WAVE = RiffFourCC('W', 'A', 'V', 'E');
constexpr uint32_t FMT = RiffFourCC('f', 'm', 't', ' ');
constexpr uint32_t DATA = RiffFourCC('d', 'a', 't', 'a');

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What a WAV reader does: the form, "fmt " with its bytes, then "data" from the end of "fmt " on.
struct Read {
    bool form = false, fmt = false, data = false;
    std::string fmtBytes, dataBytes;
};
Read ReadWave(const std::vector<uint8_t>& bytes) {
    Read r;
    RiffFile f;
    RiffOpenMemory(bytes, &f);
    RiffChunk riff, chunk;
    r.form = RiffFindForm(&f, WAVE, &riff);
    if (!r.form) return r;
    r.fmt = RiffFindChunk(&f, riff, FMT, &chunk);
    if (!r.fmt) return r;
    r.fmtBytes.resize(chunk.size);
    r.fmtBytes.resize(RiffRead(&f, r.fmtBytes.data(), chunk.size));
    RiffAscend(&f, chunk);
    r.data = RiffFindChunk(&f, riff, DATA, &chunk);
    if (!r.data) return r;
    r.dataBytes.resize(chunk.size);
    r.dataBytes.resize(RiffRead(&f, r.dataBytes.data(), chunk.size));
    RiffClose(&f);
    return r;
}

TEST(Riff, FindsChunksSkippingOthersWithTheirPadBytes) {
    const Bytes fmt = Chunk("fmt ", Text("0123456789abcdef"));
    Read r = ReadWave(RiffForm("WAVE", {Chunk("junk", Text("abc")),           // odd: padded
                                        fmt, Chunk("LIST", Text("INFOxyz")),  // odd, between fmt and data
                                        Chunk("data", Text("SAMPL"))}));      // odd and the last: padded too
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.fmtBytes, "0123456789abcdef");
    EXPECT_EQ(r.dataBytes, "SAMPL");

    // The pad byte of the last chunk may be missing at the very end of the file.
    Bytes unpadded = Chunk("data", Text("SAMPL"));
    unpadded.pop_back();
    r = ReadWave(RiffForm("WAVE", {fmt, unpadded}));
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.dataBytes, "SAMPL");
}

TEST(Riff, OrderFormAndSizesAreChecked) {
    const Bytes fmt = Chunk("fmt ", Text("0123456789abcdef"));
    const Bytes data = Chunk("data", Text("SAMPLES!"));

    Read r = ReadWave(RiffForm("WAVE", {data, fmt}));
    EXPECT_TRUE(r.fmt);
    EXPECT_FALSE(r.data) << "data before fmt is not searched backwards";

    const Bytes good = RiffForm("WAVE", {fmt, data});
    Bytes other = good;
    other[8] = 'A';  // form AAVE
    EXPECT_FALSE(ReadWave(other).form);

    // The data chunk's size one byte past the file, near 4 GB, and wrapping a 32-bit sum.
    for (uint32_t size : {9u, 0x7FFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        Bytes b = good;
        SetLe32(&b, b.size() - 8 - 4, size);
        r = ReadWave(b);
        EXPECT_TRUE(r.fmt);
        EXPECT_FALSE(r.data) << size;
    }

    // A chunk inside the file but past its RIFF parent.
    Bytes b = RiffForm("WAVE", {fmt});
    b.insert(b.end(), data.begin(), data.end());
    EXPECT_FALSE(ReadWave(b).data);

    // A RIFF chunk that claims more than the file, or too little for its form type.
    b = good;
    b[4] = uint8_t(b[4] + 1);
    EXPECT_FALSE(ReadWave(b).form);
    EXPECT_FALSE(ReadWave(RiffForm("WAVE", {}, 2)).form);

    // Every truncation of a good file fails somewhere and never reads outside it.
    for (size_t n = 0; n + 1 < good.size(); ++n) {
        const Bytes prefix(good.begin(), good.begin() + ptrdiff_t(n));
        EXPECT_FALSE(ReadWave(prefix).data) << n;
    }
}

TEST(Riff, ReadStopsAtTheEndOfTheFile) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    RiffFile f;
    RiffOpenMemory(bytes, &f);
    uint8_t out[8] = {};
    EXPECT_EQ(RiffRead(&f, out, 8), 3u);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(RiffRead(&f, out, 8), 0u);
    EXPECT_FALSE(RiffOpen("no such folder\\none.wav", &f));
}

}  // namespace
