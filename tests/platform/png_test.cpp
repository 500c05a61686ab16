// The PNG writer: what it writes reads back, through zlib, as the picture it was given; chunks carry their
// lengths and CRCs; what it cannot write it refuses with an empty result.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

#include "platform/png.h"
#include "support/png_reader.h"

namespace {

TEST(Png, AnIndexedPictureReadsBackWithItsPaletteAndIsCompressed) {
    const int width = 320;
    const int height = 240;
    std::vector<uint8_t> pixels(size_t(width * height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 7) % 256);
    PalEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};

    const std::vector<uint8_t> file = PngEncodeIndexed(pixels.data(), width, height, palette);
    const PngRead png = ReadPng(file);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.colourType, 3);
    EXPECT_EQ(png.pixels, pixels);
    ASSERT_EQ(png.palette.size(), 768u);
    EXPECT_EQ(png.palette[3 * 200 + 0], 200);
    EXPECT_EQ(png.palette[3 * 200 + 1], 55);
    EXPECT_EQ(png.palette[3 * 200 + 2], uint8_t(600));
    // Runs of seven equal indices squeeze well below one byte a pixel.
    EXPECT_LT(file.size(), pixels.size() / 4);
}

TEST(Png, AnRgbaPictureReadsBackByteForByte) {
    const int width = 3;
    const int height = 2;
    const std::vector<uint8_t> rgba = {1,  2,  3,  255, 4,  5,  6,  0,   7,  8,  9,  128,
                                       10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 1};
    const PngRead png = ReadPng(PngEncodeRgba(rgba.data(), width, height));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.colourType, 6);
    EXPECT_TRUE(png.palette.empty());
    EXPECT_EQ(png.pixels, rgba);
}

TEST(Png, AChunkIsItsLengthTypeDataAndCrc) {
    std::vector<uint8_t> out = {0xAA};
    PngAppendChunk(&out, "IEND", nullptr, 0);
    // The CRC of the four letters IEND alone, as every PNG file ends.
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

    const uint8_t data[] = {1, 2, 3};
    out.clear();
    PngAppendChunk(&out, "tEXt", data, 3);
    ASSERT_EQ(out.size(), 4u + 4u + 3u + 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(out[8], 1);
    EXPECT_EQ(out[10], 3);
}

TEST(Png, WhatCannotBeWrittenIsRefused) {
    const uint8_t pixel[4] = {};
    PalEntry palette[256] = {};
    EXPECT_TRUE(PngEncodeIndexed(nullptr, 1, 1, palette).empty());
    EXPECT_TRUE(PngEncodeIndexed(pixel, 1, 1, nullptr).empty());
    EXPECT_TRUE(PngEncodeIndexed(pixel, 0, 1, palette).empty());
    EXPECT_TRUE(PngEncodeIndexed(pixel, 1, -1, palette).empty());
    EXPECT_TRUE(PngEncodeRgba(pixel, 16385, 1).empty());
    EXPECT_TRUE(PngCompressRows(pixel, 1, 1, 0).empty());
    EXPECT_FALSE(PngEncodeRgba(pixel, 1, 1).empty());
}

TEST(Png, TheReaderCatchesADamagedFile) {
    const uint8_t pixel[4] = {9, 9, 9, 9};
    const std::vector<uint8_t> good = PngEncodeRgba(pixel, 1, 1);
    ASSERT_EQ(ReadPng(good).error, "");
    std::vector<uint8_t> flipped = good;
    flipped[good.size() - 20] ^= 0x01;  // inside the IDAT data
    EXPECT_NE(ReadPng(flipped).error, "");
    const std::vector<uint8_t> cut(good.begin(), good.end() - 4);
    EXPECT_NE(ReadPng(cut).error, "");
}

// A build without zlib (the browser's) writes the same pictures through the writer's own checksum and
// a stream of stored blocks: both as zlib has them, for empty data, a block's exact size and more blocks.
TEST(Png, TheStoredStreamAndTheOwnCrcAreWhatZlibReads) {
    std::mt19937 random(7);
    for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(200000)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> data(size);
        for (uint8_t& byte : data) byte = uint8_t(random());
        EXPECT_EQ(PngCrc32(data.data(), size), crc32_z(0, data.data(), size));
        const std::vector<uint8_t> stream = PngStoredStream(data.data(), size);
        std::vector<uint8_t> back(size + 1);
        uLongf got = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &got, stream.data(), uLong(stream.size())), Z_OK);
        back.resize(got);
        EXPECT_EQ(back, data);
        EXPECT_EQ(stream.size(), 2 + size + 5 * std::max<size_t>(1, (size + 65534) / 65535) + 4) << "not stored";
    }
}

}  // namespace
