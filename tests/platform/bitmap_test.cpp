// Decoding 8-bit bitmap files built byte by byte: a good file, and every kind of malformed one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "support/file_builders.h"

namespace {

// A 3 by 2 picture: stored row 0 (the bottom) is 1 2 3, row 1 (the top) is 4 5 6, each padded to 4.
// Colour i of the table is stored as blue i, green 2i, red 3i, reserved 0xEE. The table has `colours`
// entries, declared as "all" when 256, and the rows follow it at once.
std::vector<uint8_t> SmallBmp(int colours = 256) {
    BitmapFile file{3, 2, [](int32_t x, int32_t y) { return uint8_t((y == 0 ? 4 : 1) + x); },
                    [](int i) {
                        return PalEntry{uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0};
                    }};
    file.colours = colours;
    file.reserved = 0xEE;
    return file.Build();
}

TEST(Bitmap, DecodesSizeStrideRowsAndColours) {
    BmpImage img{};
    ASSERT_TRUE(BmpDecode(SmallBmp(), &img));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.stride, 4);
    EXPECT_EQ(img.bits, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    EXPECT_EQ(img.colors[200].red, uint8_t(600));
    EXPECT_EQ(img.colors[200].green, uint8_t(400));
    EXPECT_EQ(img.colors[200].blue, 200);
    EXPECT_EQ(img.colors[200].flags, 0);

    // Colours used 256, a longer information header and pixel data further on are all fine.
    std::vector<uint8_t> b = SmallBmp();
    SetLe32(&b, BMP_AT_COLOURS_USED, 256);
    ASSERT_TRUE(BmpDecode(b, &img));
    std::vector<uint8_t> v5(b.begin(), b.begin() + 54);
    SetLe32(&v5, BMP_AT_INFO_SIZE, 124);
    v5.resize(14 + 124, 0);
    v5.insert(v5.end(), b.begin() + 54, b.end());
    v5.insert(v5.end() - 8, 6, 0);  // a gap before the pixel data
    SetLe32(&v5, BMP_AT_BITS_OFFSET, uint32_t(v5.size() - 8));
    ASSERT_TRUE(BmpDecode(v5, &img));
    EXPECT_EQ(img.bits, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    EXPECT_EQ(img.colors[3].red, 9);
}

TEST(Bitmap, TopDownRowsAreTurnedBottomUp) {
    std::vector<uint8_t> b = SmallBmp();
    SetLe32(&b, BMP_AT_HEIGHT, uint32_t(-2));
    BmpImage img{};
    ASSERT_TRUE(BmpDecode(b, &img));
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bits, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST(Bitmap, EveryTruncationFails) {
    const std::vector<uint8_t> good = SmallBmp();
    BmpImage img{};
    for (size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so a read past the end shows under the address sanitizer.
        std::vector<uint8_t> prefix(good.begin(), good.begin() + n);
        EXPECT_FALSE(BmpDecode(prefix, &img)) << n << " bytes";
    }
}

TEST(Bitmap, MalformedHeadersFail) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    } cases[] = {
        {"not BM", 0, 'B' | 'A' << 8, 2},
        {"pixel data past the end", BMP_AT_BITS_OFFSET, 14 + 40 + 1024 + 1, 4},
        {"pixel data inside the colour table", BMP_AT_BITS_OFFSET, 14 + 40, 4},
        {"pixel offset near 4 GB", BMP_AT_BITS_OFFSET, 0xFFFFFFF0u, 4},
        {"information header too short", BMP_AT_INFO_SIZE, 12, 4},
        {"information header past the end", BMP_AT_INFO_SIZE, 2000, 4},
        {"information header of 4 GB", BMP_AT_INFO_SIZE, 0xFFFFFFFFu, 4},
        {"width 0", BMP_AT_WIDTH, 0, 4},
        {"negative width", BMP_AT_WIDTH, uint32_t(-3), 4},
        {"width INT32_MIN", BMP_AT_WIDTH, uint32_t(INT32_MIN), 4},
        {"width too large", BMP_AT_WIDTH, uint32_t(BMP_MAX_SIDE + 1), 4},
        {"height 0", BMP_AT_HEIGHT, 0, 4},
        {"height INT32_MIN", BMP_AT_HEIGHT, uint32_t(INT32_MIN), 4},
        {"height too large", BMP_AT_HEIGHT, uint32_t(BMP_MAX_SIDE + 1), 4},
        {"top-down height too large", BMP_AT_HEIGHT, uint32_t(-(BMP_MAX_SIDE + 1)), 4},
        {"height past the file", BMP_AT_HEIGHT, 3, 4},
        {"two planes", BMP_AT_PLANES, 2, 2},
        {"4 bits per pixel", BMP_AT_BIT_COUNT, 4, 2},
        {"24 bits per pixel", BMP_AT_BIT_COUNT, 24, 2},
        {"run-length compressed", BMP_AT_COMPRESSION, 1, 4},
        {"bit fields", BMP_AT_COMPRESSION, 3, 4},
        {"257 colours", BMP_AT_COLOURS_USED, 257, 4},
        {"4 G colours", BMP_AT_COLOURS_USED, 0xFFFFFFFFu, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = SmallBmp();
        if (c.bytes == 2)
            SetLe16(&b, c.at, c.value);
        else
            SetLe32(&b, c.at, c.value);
        BmpImage img{};
        EXPECT_FALSE(BmpDecode(b, &img)) << c.what;
    }
}

TEST(Bitmap, ShortColourTablesLoadWithTheRestBlack) {
    for (int colours : {1, 16, 255}) {
        SCOPED_TRACE(colours);
        const std::vector<uint8_t> good = SmallBmp(colours);
        BmpImage img{};
        ASSERT_TRUE(BmpDecode(good, &img));
        EXPECT_EQ(img.colorCount, colours);
        EXPECT_EQ(img.bits, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
        const int last = colours - 1;
        EXPECT_EQ(img.colors[last].red, uint8_t(3 * last));
        EXPECT_EQ(img.colors[last].blue, uint8_t(last));
        for (int i = colours; i < 256; ++i) {
            EXPECT_TRUE(img.colors[i].red == 0 && img.colors[i].green == 0 && img.colors[i].blue == 0) << i;
        }

        // Rows inside the shorter table, and every truncation, still fail.
        std::vector<uint8_t> b = good;
        SetLe32(&b, BMP_AT_BITS_OFFSET, uint32_t(14 + 40 + colours * 4 - 1));
        EXPECT_FALSE(BmpDecode(b, &img));
        for (size_t n = 0; n < good.size(); ++n) {
            std::vector<uint8_t> prefix(good.begin(), good.begin() + n);
            EXPECT_FALSE(BmpDecode(prefix, &img)) << n << " bytes";
        }
    }
    BmpImage img{};
    ASSERT_TRUE(BmpDecode(SmallBmp(), &img));
    EXPECT_EQ(img.colorCount, 256);
}

TEST(Bitmap, MissingFileFails) {
    BmpImage img{};
    EXPECT_FALSE(BmpLoadFile("no such folder\\no such file.bmp", &img));
}

}  // namespace
