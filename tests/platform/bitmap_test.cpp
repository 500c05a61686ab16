// Decoding 8-bit bitmap files built byte by byte: a good file, and every kind of malformed one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A 3 by 2 picture: stored row 0 (the bottom) is 1 2 3, row 1 (the top) is 4 5 6, each padded to 4.
// Colour i of the table is stored as blue i, green 2i, red 3i, reserved 0xEE. The table has `colours`
// entries, declared as "all" when 256, and the rows follow it at once.
std::vector<uint8_t> SmallBmp(int colours = 256) {
    const size_t offBits = 14 + 40 + size_t(colours) * 4;
    std::vector<uint8_t> b(offBits + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(offBits));
    Put32(b, 14, 40);
    Put32(b, 18, 3);   // width
    Put32(b, 22, 2);   // height: bottom-up
    Put16(b, 26, 1);   // planes
    Put16(b, 28, 8);   // bits per pixel
    Put32(b, 30, 0);   // uncompressed
    Put32(b, 46, colours == 256 ? 0 : uint32_t(colours));  // colours used
    for (int i = 0; i < colours; ++i) {
        b[54 + i * 4] = uint8_t(i);
        b[54 + i * 4 + 1] = uint8_t(2 * i);
        b[54 + i * 4 + 2] = uint8_t(3 * i);
        b[54 + i * 4 + 3] = 0xEE;
    }
    const uint8_t rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    std::memcpy(b.data() + offBits, rows, 8);
    return b;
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
    Put32(b, 46, 256);
    ASSERT_TRUE(BmpDecode(b, &img));
    std::vector<uint8_t> v5(b.begin(), b.begin() + 54);
    Put32(v5, 14, 124);
    v5.resize(14 + 124, 0);
    v5.insert(v5.end(), b.begin() + 54, b.end());
    v5.insert(v5.end() - 8, 6, 0);  // a gap before the pixel data
    Put32(v5, 10, uint32_t(v5.size() - 8));
    ASSERT_TRUE(BmpDecode(v5, &img));
    EXPECT_EQ(img.bits, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    EXPECT_EQ(img.colors[3].red, 9);
}

TEST(Bitmap, TopDownRowsAreTurnedBottomUp) {
    std::vector<uint8_t> b = SmallBmp();
    Put32(b, 22, uint32_t(-2));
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
        {"pixel data past the end", 10, 14 + 40 + 1024 + 1, 4},
        {"pixel data inside the colour table", 10, 14 + 40, 4},
        {"pixel offset near 4 GB", 10, 0xFFFFFFF0u, 4},
        {"information header too short", 14, 12, 4},
        {"information header past the end", 14, 2000, 4},
        {"information header of 4 GB", 14, 0xFFFFFFFFu, 4},
        {"width 0", 18, 0, 4},
        {"negative width", 18, uint32_t(-3), 4},
        {"width INT32_MIN", 18, uint32_t(INT32_MIN), 4},
        {"width too large", 18, uint32_t(BMP_MAX_SIDE + 1), 4},
        {"height 0", 22, 0, 4},
        {"height INT32_MIN", 22, uint32_t(INT32_MIN), 4},
        {"height too large", 22, uint32_t(BMP_MAX_SIDE + 1), 4},
        {"top-down height too large", 22, uint32_t(-(BMP_MAX_SIDE + 1)), 4},
        {"height past the file", 22, 3, 4},
        {"two planes", 26, 2, 2},
        {"4 bits per pixel", 28, 4, 2},
        {"24 bits per pixel", 28, 24, 2},
        {"run-length compressed", 30, 1, 4},
        {"bit fields", 30, 3, 4},
        {"257 colours", 46, 257, 4},
        {"4 G colours", 46, 0xFFFFFFFFu, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = SmallBmp();
        if (c.bytes == 2) Put16(b, c.at, uint16_t(c.value));
        else Put32(b, c.at, c.value);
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
        Put32(b, 10, uint32_t(14 + 40 + colours * 4 - 1));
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
