// The WAV reader on files built byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "support/file_builders.h"
#include "support/temp_folder.h"

namespace {

// Builds RIFF forms in memory, gives them to LoadWaveBytes, and checks both the verdict and what
// is left in the caller's WaveData. A loaded record owns its samples until FreeWaveData, while a
// rejected one must stay as it was. The last test takes the same bytes through LoadWaveFile, with
// a real file in a temporary folder. The headless platform is reset before each test.
class WaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
};

// Six bytes is an even length, so Chunk adds no pad byte and a declared size of 7 really runs past
// the end of the file. It is not a multiple of the 4-byte frame of 16-bit stereo, yet that case
// loads: the reader does not ask for whole frames.
const Bytes SAMPLES = {0x80, 0x90, 0xA0, 0x70, 0x60, 0x81};

struct WaveCase {
    const char* name;
    Bytes file;
    bool loads;
};

// The sizes of 0xFFFFFFFC are there for 32-bit sums. The RIFF payload starts at offset 8, and 8 +
// 0xFFFFFFFC wraps to 4, which would pass a plain check against the file's length. The LIST that
// runs past the form declares 19 bytes where 18 remain: its own 4, the data chunk's 8-byte head
// and 6 samples.
std::vector<WaveCase> WaveCases() {
    const Bytes data = Chunk("data", SAMPLES);
    const Bytes fmt16 = FmtChunk(1, 1, 22050, 8, 16);
    return {
        {"fmt of 16 bytes", RiffForm("WAVE", {fmt16, data}), true},
        {"fmt of 18 bytes", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8, 18), data}), true},
        {"16-bit stereo", RiffForm("WAVE", {FmtChunk(1, 2, 44100, 16), data}), true},
        {"odd LIST between fmt and data", RiffForm("WAVE", {fmt16, Chunk("LIST", Bytes(7, 'x')), data}), true},
        // Any chunk but the one searched for is stepped over, whatever it holds: lists too short for a
        // list type, and what sound editors add.
        {"empty LIST between fmt and data", RiffForm("WAVE", {fmt16, Chunk("LIST", {}), data}), true},
        {"LIST of 3 bytes before fmt", RiffForm("WAVE", {Chunk("LIST", Bytes(3, 'x')), fmt16, data}), true},
        {"RIFF of 2 bytes inside the form", RiffForm("WAVE", {fmt16, Chunk("RIFF", {1, 2}), data}), true},
        {"editor chunks around fmt",
         RiffForm("WAVE", {Chunk("bext", Bytes(5, 'b')), fmt16, Chunk("cue ", Bytes(28, 0)), Chunk("smpl", {}), data}),
         true},
        // Only a chunk that runs past its parent ends the search: here by one byte, with data after it.
        {"chunk running past the form before data",
         RiffForm("WAVE", {fmt16, Chunk("LIST", Bytes(4, 'x'), 4 + 8 + 6 + 1), data}), false},
        {"fmt of 40 bytes", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 8, 40), data}), false},
        {"data before fmt", RiffForm("WAVE", {data, fmt16}), false},
        {"compressed (tag 2)", RiffForm("WAVE", {FmtChunk(2, 1, 22050, 8), data}), false},
        {"no data chunk", RiffForm("WAVE", {fmt16}), false},
        {"no fmt chunk", RiffForm("WAVE", {data}), false},
        {"form type not WAVE", RiffForm("AVI ", {fmt16, data}), false},
        {"empty fmt", RiffForm("WAVE", {Chunk("fmt ", {}), data}), false},
        // The reader takes channels, rate and sample size as stored; the buffer creation judges them.
        {"zero channels", RiffForm("WAVE", {FmtChunk(1, 0, 22050, 8), data}), true},
        {"zero rate", RiffForm("WAVE", {FmtChunk(1, 1, 0, 8), data}), true},
        {"12 bits", RiffForm("WAVE", {FmtChunk(1, 1, 22050, 12), data}), true},
        {"data shorter than its size", RiffForm("WAVE", {fmt16, Chunk("data", SAMPLES, 7)}), false},
        {"data size that wraps", RiffForm("WAVE", {fmt16, Chunk("data", SAMPLES, 0xFFFFFFFCu)}), false},
        {"RIFF size that wraps", RiffForm("WAVE", {fmt16, data}, 0xFFFFFFFCu), false},
        {"empty file", Bytes{}, false},
    };
}

TEST_F(WaveFileTest, AcceptsPcmAndRejectsEverythingElseWithoutTouchingTheRecord) {
    for (const WaveCase& c : WaveCases()) {
        SCOPED_TRACE(c.name);
        uint8_t sentinel = 0;
        WaveData wave = {};
        wave.samples = &sentinel;  // a rejection must leave this alone
        wave.size = 12345;
        const bool loaded = LoadWaveBytes(c.file, &wave);
        EXPECT_EQ(loaded, c.loads);
        if (!loaded) {
            EXPECT_EQ(wave.samples, &sentinel);
            EXPECT_EQ(wave.size, 12345u);
            // The record still points at the local sentinel here, which FreeWaveData must not be
            // given.
            continue;
        }
        // These two are ASSERTs because the comparison below reads wave.size bytes from the
        // pointer.
        ASSERT_NE(wave.samples, &sentinel);
        ASSERT_EQ(wave.size, SAMPLES.size());
        EXPECT_EQ(Bytes(wave.samples, wave.samples + wave.size), SAMPLES);
        EXPECT_EQ(wave.format.formatTag, 1);
        // Holds for both accepted lengths: a 16-byte fmt has no such field, and an 18-byte one
        // stores 18 - 18 = 0.
        EXPECT_EQ(wave.format.extraSize, 0);
        FreeWaveData(&wave);
        EXPECT_EQ(wave.samples, nullptr);
    }
}

TEST_F(WaveFileTest, FormatFieldsAreTakenAsStored) {
    WaveData wave = {};
    ASSERT_TRUE(LoadWaveBytes(RiffForm("WAVE", {FmtChunk(1, 2, 44100, 16, 18), Chunk("data", SAMPLES)}), &wave));
    EXPECT_EQ(wave.format.channels, 2);
    EXPECT_EQ(wave.format.samplesPerSec, 44100u);
    // FmtChunk works out the frame as 16 / 8 * 2 = 4 bytes and stores 4 * 44100 = 176400 as the
    // byte rate.
    EXPECT_EQ(wave.format.avgBytesPerSec, 4u * 44100u);
    EXPECT_EQ(wave.format.blockAlign, 4);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    FreeWaveData(&wave);
}

TEST_F(WaveFileTest, EveryPrefixOfAValidFileIsRejected) {
    // An even number of samples: the file ends with the last sample, not with a pad byte.
    const Bytes file = PcmWave8(SquareWave8(64));
    WaveData whole = {};
    // The whole file has to load first, or the rejections below would prove nothing about the cut.
    ASSERT_TRUE(LoadWaveBytes(file, &whole));
    FreeWaveData(&whole);
    // The file is 108 bytes: 12 of RIFF head, 24 of fmt chunk, 8 of data head and 64 samples. The
    // longest prefix, 107, lacks only the last sample.
    for (size_t length = 0; length < file.size(); ++length) {
        WaveData wave = {};
        EXPECT_FALSE(LoadWaveBytes(std::span<const uint8_t>(file.data(), length), &wave)) << length;
        EXPECT_EQ(wave.samples, nullptr) << length;
    }
}

TEST_F(WaveFileTest, FailedSampleAllocationIsARejection) {
    // With no group array allocated first, the samples are the first allocation, hence 1.
    HeadlessFailAt(FAULT_MEM_ALLOC, 1);
    WaveData wave = {};
    EXPECT_FALSE(LoadWaveBytes(PcmWave8(SAMPLES), &wave));
    EXPECT_EQ(wave.samples, nullptr);
    // The next attempt, with memory, succeeds.
    ASSERT_TRUE(LoadWaveBytes(PcmWave8(SAMPLES), &wave));
    FreeWaveData(&wave);
}

TEST_F(WaveFileTest, ReadsFilesByGamePathAndFailsOnMissingOrUnreadableOnes) {
    velmora_test::TempFolder dir("velmora-wave");
    // The backslash and the non-ASCII name make the load depend on the game path being turned into
    // the same host path for writing and reading.
    dir.WriteGameFile("wave\\音.wav", PcmWave8(SAMPLES));
    dir.Enter();

    WaveData wave = {};
    EXPECT_TRUE(LoadWaveFile("wave\\音.wav", &wave));
    EXPECT_EQ(Bytes(wave.samples, wave.samples + wave.size), SAMPLES);
    FreeWaveData(&wave);
    EXPECT_FALSE(LoadWaveFile("wave\\無い.wav", &wave));
    // This file loaded a moment ago, so only the injected read fault can make it fail now.
    HeadlessFailAt(FAULT_FILE_READ, 1);
    EXPECT_FALSE(LoadWaveFile("wave\\音.wav", &wave));
    EXPECT_EQ(wave.samples, nullptr);
}

}  // namespace
