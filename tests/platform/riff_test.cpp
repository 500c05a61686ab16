// The RIFF chunk reader on files built byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/riff.h"

namespace {

constexpr uint32_t WAVE = RiffFourCC('W', 'A', 'V', 'E');
constexpr uint32_t FMT = RiffFourCC('f', 'm', 't', ' ');
constexpr uint32_t DATA = RiffFourCC('d', 'a', 't', 'a');

void Add32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void AddId(std::vector<uint8_t>& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

// A chunk with its data and, for odd sizes, its pad byte (unless told not to pad).
void AddChunk(std::vector<uint8_t>& b, const char* id, const std::string& data, bool pad = true) {
    AddId(b, id);
    Add32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (pad && data.size() % 2 == 1) b.push_back(0xAA);
}

// RIFF WAVE around the given sub-chunks, with its size patched to the total.
std::vector<uint8_t> Wave(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b;
    AddId(b, "RIFF");
    Add32(b, uint32_t(4 + body.size()));
    AddId(b, "WAVE");
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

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
    std::vector<uint8_t> body;
    AddChunk(body, "junk", "abc");              // odd: padded
    AddChunk(body, "fmt ", "0123456789abcdef");
    AddChunk(body, "LIST", "INFOxyz");          // odd, between fmt and data
    AddChunk(body, "data", "SAMPL");            // odd and the last: its pad byte present
    Read r = ReadWave(Wave(body));
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.fmtBytes, "0123456789abcdef");
    EXPECT_EQ(r.dataBytes, "SAMPL");

    // The pad byte of the last chunk may be missing at the very end of the file.
    std::vector<uint8_t> unpadded;
    AddChunk(unpadded, "fmt ", "0123456789abcdef");
    AddChunk(unpadded, "data", "SAMPL", false);
    r = ReadWave(Wave(unpadded));
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.dataBytes, "SAMPL");
}

TEST(Riff, OrderFormAndSizesAreChecked) {
    std::vector<uint8_t> fmt, data;
    AddChunk(fmt, "fmt ", "0123456789abcdef");
    AddChunk(data, "data", "SAMPLES!");

    std::vector<uint8_t> swapped = data;
    swapped.insert(swapped.end(), fmt.begin(), fmt.end());
    Read r = ReadWave(Wave(swapped));
    EXPECT_TRUE(r.fmt);
    EXPECT_FALSE(r.data) << "data before fmt is not searched backwards";

    std::vector<uint8_t> good = fmt;
    good.insert(good.end(), data.begin(), data.end());
    std::vector<uint8_t> other = Wave(good);
    other[8] = 'A';  // form AAVE
    EXPECT_FALSE(ReadWave(other).form);

    // The data chunk's size one byte past the file, near 4 GB, and wrapping a 32-bit sum.
    for (uint32_t size : {9u, 0x7FFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> b = Wave(good);
        size_t at = b.size() - 8 - 4;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(size >> (8 * i));
        r = ReadWave(b);
        EXPECT_TRUE(r.fmt);
        EXPECT_FALSE(r.data) << size;
    }

    // A chunk inside the file but past its RIFF parent.
    std::vector<uint8_t> b = Wave(fmt);
    b.insert(b.end(), data.begin(), data.end());
    EXPECT_FALSE(ReadWave(b).data);

    // A RIFF chunk that claims more than the file, or too little for its form type.
    b = Wave(good);
    b[4] = uint8_t(b[4] + 1);
    EXPECT_FALSE(ReadWave(b).form);
    std::vector<uint8_t> tiny;
    AddId(tiny, "RIFF");
    Add32(tiny, 2);
    AddId(tiny, "WAVE");
    EXPECT_FALSE(ReadWave(tiny).form);

    // Every truncation of a good file fails somewhere and never reads outside it.
    std::vector<uint8_t> whole = Wave(good);
    for (size_t n = 0; n + 1 < whole.size(); ++n) {
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + n);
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
